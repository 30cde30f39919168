#include "bodycam/bodycam_commands.h"

#include "bodycam/bodycam_session.h"
#include "bodycam/capture_sources.h"
#include "bodycam/thumbnail.h"

namespace corvane {

namespace {

// Start-up registers the state; an application built without it cannot
// serve the bodycam.
std::shared_ptr<BodycamState> bodycam_state(nimbra::HostApp& app, nimbra::CommandRequest& request) {
  auto state = app.states().try_get<BodycamState>();
  if (!state) request.reply.reject(request.name + ": the bodycam's state is not registered");
  return state;
}

}  // namespace

void start_bodycam(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args) {
  auto state = bodycam_state(app, request);
  if (!state) return;
  BodycamStart start{args.text("sourceId").value(),       args.optional_text("url").value(),
                     args.optional_text("token").value(), args.u32("width").value(),
                     args.u32("height").value(),          args.u32("fps").value(),
                     args.u64("maxBitrate").value()};
  // Connecting to the room may take many seconds: the start waits for it on
  // the blocking pool, so that the task workers stay free.
  app.runtime().spawn_blocking([app, state, start = std::move(start), reply = std::move(request.reply)]() mutable {
    nimbra::Status started = start_bodycam_session(app, *state, start);
    if (!started) return void(reply.reject(started.error()));
    reply.resolve(nullptr);
  });
}

void list_capture_sources(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs&) {
  auto state = bodycam_state(app, request);
  if (!state) return;
  auto backend = state->services->capture_backend();
  if (!backend) return void(request.reply.reject(backend.error()));
  request.reply.resolve(list_capture_sources_of(**backend));
}

void capture_thumbnail(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args) {
  auto state = bodycam_state(app, request);
  if (!state) return;
  // The capture waits up to two seconds for its frame: on the blocking pool,
  // so that the task workers stay free.
  app.runtime().spawn_blocking(
      [state, source_id = args.text("sourceId").value(), reply = std::move(request.reply)]() mutable {
        auto thumbnail = capture_thumbnail_of(*state->services, source_id);
        if (!thumbnail) return void(reply.reject(thumbnail.error()));
        reply.resolve(thumbnail.value());
      });
}

void stop_bodycam(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs&) {
  auto state = bodycam_state(app, request);
  if (!state) return;
  teardown_session(*state);
  emit_bodycam_state(app, false, std::nullopt);
  request.reply.resolve(nullptr);
}

}  // namespace corvane
