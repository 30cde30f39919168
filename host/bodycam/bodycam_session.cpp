#include "bodycam/bodycam_session.h"

#include <algorithm>
#include <utility>

#include "bodycam/capture_source.h"
#include "bodycam/session_end_tasks.h"
#include "bodycam/source_visibility.h"
#include "screencap/capture_source_id.h"

namespace corvane {

namespace {

constexpr std::uint32_t kMaxWidth = 1280;
constexpr std::uint32_t kMaxHeight = 720;
constexpr std::uint32_t kMaxFps = 30;

// Room client errors may quote the request they failed on; the token is a
// credential and never leaves in an error text.
std::string without_token(std::string text, const std::string& token) {
  if (token.empty()) return text;
  for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at)) {
    text.replace(at, token.size(), "[token]");
    at += 7;
  }
  return text;
}

std::string start_error_text(const screencap::StreamStartError& error) {
  return error.kind == screencap::StreamStartError::Kind::Other ? error.text : error.debug_text();
}

struct Connected {
  std::shared_ptr<Room> room;
  std::shared_ptr<VideoSource> source;
};

nimbra::Expected<Connected> connect_and_publish(RoomClient& rooms, const BodycamStart& start, BoundSize bound,
                                                std::uint32_t fps) {
  const std::string& token = *start.token;
  auto room = rooms.connect(*start.url, token);
  if (!room) return nimbra::make_error(without_token(room.error(), token));
  Connected connected{std::move(room.value()), nullptr};
  connected.source = connected.room->create_video_source(bound.width, bound.height, true);
  PublishOptions options;
  options.max_bitrate = start.max_bitrate;
  options.max_framerate = static_cast<double>(fps);
  options.simulcast = false;
  options.source = TrackSource::ScreenShare;
  options.codec = VideoCodec::Vp8;
  nimbra::Status published = connected.room->publish_video("bodycam", connected.source, options);
  if (!published) {
    connected.room->close();
    return nimbra::make_error(without_token(published.error(), token));
  }
  return connected;
}

}  // namespace

BoundSize bound_size(std::uint32_t width, std::uint32_t height) {
  return {std::min(width, kMaxWidth), std::min(height, kMaxHeight)};
}

std::uint32_t bounded_fps(std::uint32_t fps) { return fps == 0 ? 1 : std::min(fps, kMaxFps); }

nimbra::Status start_bodycam_session(const nimbra::HostApp& app, BodycamState& state, const BodycamStart& start) {
  auto id = screencap::parse_source_id(start.source_id);
  if (!id) return nimbra::make_error(id.error());

  // A start that fails from here on leaves nothing running; when it stopped
  // a session, the pages must hear that the capture is gone.
  bool stopped_running = teardown_session(state);
  auto fail = [&](std::string text) -> nimbra::Status {
    if (stopped_running) emit_bodycam_state(app, false, std::nullopt);
    return nimbra::make_error(std::move(text));
  };

  const BodycamServices& services = *state.services;
  BoundSize bound = bound_size(start.width, start.height);
  std::uint32_t fps = bounded_fps(start.fps);

  auto access = screencap::request_capture_access(services.capabilities);
  if (!access) return fail(access.error());
  auto backend = services.capture_backend();
  if (!backend) return fail(backend.error());
  auto config = resolve_capture_source(**backend, *id, access->borderless, true);
  if (!config) return fail(config.error());

  Connected connected;
  if (start.url && start.token) {
    auto made = connect_and_publish(services.rooms, start, bound, fps);
    if (!made) return fail(made.error());
    connected = std::move(made.value());
  }

  FrameHandlerContext context{app,
                              state.next_session_id.fetch_add(1),
                              std::make_shared<std::atomic<std::uint64_t>>(0),
                              connected.source,
                              bound.width,
                              bound.height,
                              std::chrono::nanoseconds(std::chrono::seconds(1)) / fps};
  std::uint64_t session_id = context.session_id;
  auto published = context.published;
  auto callback = session_stream_callback(
      app, session_id, tell_source_visibility(app, services.frame_handlers(std::move(context))));
  auto started = screencap::start_capture_stream({**backend, services.colour}, std::move(config.value()),
                                                 access->borderless, std::move(callback));
  if (auto* error = std::get_if<screencap::StreamStartError>(&started)) {
    if (connected.room) connected.room->close();
    return fail(start_error_text(*error));
  }

  auto session = std::make_shared<BodycamSession>();
  session->stream = std::move(std::get<std::unique_ptr<screencap::CaptureStream>>(started));
  session->id = session_id;
  session->room = connected.room;
  std::shared_ptr<BodycamSession> replaced;
  {
    std::lock_guard lock(state.mutex);
    replaced = std::exchange(state.session, session);
  }
  // A start that overlapped this one registered first: its session ends
  // here, silently, as a replaced one does.
  if (replaced) stop_session(std::move(replaced));

  no_frames_watchdog(app, published, session_id);
  if (connected.room) room_event_loop(app, connected.room->events(), session_id);
  emit_bodycam_state(app, true, std::nullopt);
  return nimbra::Status::success();
}

void stop_session(std::shared_ptr<BodycamSession> session) {
  // A failed stop changes nothing: the stream is released below either way.
  (void)session->stream->stop();
  if (session->room) session->room->close();
  // Releasing the stream waits for its capture thread.
  session.reset();
}

bool teardown_session(BodycamState& state) {
  std::shared_ptr<BodycamSession> session;
  {
    std::lock_guard lock(state.mutex);
    session = std::exchange(state.session, nullptr);
  }
  if (!session) return false;
  stop_session(std::move(session));
  return true;
}

std::shared_ptr<BodycamSession> take_session_if_current(BodycamState& state, std::uint64_t session_id) {
  std::lock_guard lock(state.mutex);
  if (!state.session || state.session->id != session_id) return nullptr;
  return std::exchange(state.session, nullptr);
}

void end_session_if_current(const nimbra::HostApp& app, std::uint64_t session_id,
                            const std::optional<std::string>& error) {
  auto state = app.states().try_get<BodycamState>();
  if (!state) return;
  auto session = take_session_if_current(*state, session_id);
  if (!session) return;
  stop_session(std::move(session));
  emit_bodycam_state(app, false, error);
}

nimbra::Json bodycam_state_payload(bool sharing, const std::optional<std::string>& error) {
  return {{"sharing", sharing}, {"error", error ? nimbra::Json(*error) : nimbra::Json(nullptr)}};
}

void emit_bodycam_state(const nimbra::HostApp& app, bool sharing, const std::optional<std::string>& error) {
  (void)app.emit_event(kBodycamStateEvent, bodycam_state_payload(sharing, error));
}

}  // namespace corvane
