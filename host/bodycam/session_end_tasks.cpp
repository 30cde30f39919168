#include "bodycam/session_end_tasks.h"

#include <iostream>

#include "app/error_reports.h"
#include "bodycam/bodycam_session.h"

namespace corvane {

void no_frames_watchdog(const nimbra::HostApp& app, std::shared_ptr<const std::atomic<std::uint64_t>> published,
                        std::uint64_t session_id) {
  auto state = app.states().try_get<BodycamState>();
  if (!state) return;
  state->services->after(app.runtime(), kNoFramesDelay, [app, state, published, session_id] {
    if (*published != 0) return;
    auto session = take_session_if_current(*state, session_id);
    if (!session) return;
    std::cerr << kNoFramesText << std::endl;
    diag_log(kDiagError, kNoFramesText);
    stop_session(std::move(session));
    emit_bodycam_state(app, false, kNoFramesError);
  });
}

void room_event_loop(const nimbra::HostApp& app, std::shared_ptr<RoomEvents> events, std::uint64_t session_id) {
  // The loop waits for as long as the room lives, so it keeps a blocking
  // thread rather than a task worker.
  app.runtime().spawn_blocking([app, events = std::move(events), session_id] {
    while (auto event = events->receive()) {
      if (event->kind == RoomEvent::Kind::Disconnected) return end_session_if_current(app, session_id, std::nullopt);
    }
  });
}

void capture_end_task(const nimbra::HostApp& app, std::uint64_t session_id) {
  app.runtime().spawn([app, session_id] { end_session_if_current(app, session_id, std::nullopt); });
}

screencap::StreamCallback session_stream_callback(const nimbra::HostApp& app, std::uint64_t session_id,
                                                  screencap::StreamCallback frame_handler) {
  auto ended = std::make_shared<std::atomic<bool>>(false);
  return [app, session_id, ended, frame_handler = std::move(frame_handler)](screencap::StreamEvent event) {
    if (!std::holds_alternative<screencap::EndEvent>(event)) return frame_handler(std::move(event));
    std::cerr << "bodycam: capture stream ended" << std::endl;
    // The stream calls back on its own thread, which a stop would have to
    // join: the session ends on the runtime instead.
    if (!ended->exchange(true)) capture_end_task(app, session_id);
  };
}

}  // namespace corvane
