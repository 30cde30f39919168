#include "bodycam/bodycam_commands.h"

#include "bodycam/bodycam_session.h"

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
  nimbra::Status started = start_bodycam_session(app, *state, start);
  if (!started) return void(request.reply.reject(started.error()));
  request.reply.resolve(nullptr);
}

void stop_bodycam(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs&) {
  auto state = bodycam_state(app, request);
  if (!state) return;
  teardown_session(*state);
  emit_bodycam_state(app, false, std::nullopt);
  request.reply.resolve(nullptr);
}

}  // namespace corvane
