#include "recording/recording_commands.h"

#include <memory>
#include <utility>

#include "recording/audio_capture.h"
#include "recording/clip_join.h"
#include "recording/recorder_loop.h"
#include "recording/recording_session.h"
#include "recording/watermark.h"

namespace corvane {

namespace {

void answer(nimbra::CommandRequest& request, const nimbra::Status& status) {
  if (!status) return void(request.reply.reject(status.error()));
  request.reply.resolve(nullptr);
}

// Start-up registers the state; an application built without it cannot
// serve the recorder's commands.
std::shared_ptr<RecordingState> recording_state(nimbra::HostApp& app, nimbra::CommandRequest& request) {
  auto state = app.states().try_get<RecordingState>();
  if (!state) request.reply.reject(request.name + ": the recorder's state is not registered");
  return state;
}

}  // namespace

void start_recording_command(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args) {
  auto state = recording_state(app, request);
  if (!state) return;
  RecorderLoopParts loop_parts;
  loop_parts.start_audio = [](bool loopback) { return spawn_audio_capture(loopback); };
  loop_parts.make_watermark = watermark_maker();
  loop_parts.join_clip = [](const ClipJoinJob& job) { clip_join_thread(job); };
  RecorderParts parts{recorder_loop(std::move(loop_parts)), recorder_event_sink(app), {}};
  answer(request, start_recording(*state, args.decoded("config", recording_config_from).value(), parts));
}

void stop_recording_command(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs&) {
  auto state = recording_state(app, request);
  if (!state) return;
  stop_recording(*state);
  request.reply.resolve(nullptr);
}

void save_clip_command(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args) {
  auto state = recording_state(app, request);
  if (!state) return;
  answer(request, save_clip(*state, args.optional_u32("seconds").value()));
}

void recording_mark_command(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs&) {
  auto state = recording_state(app, request);
  if (!state) return;
  answer(request, recording_mark(*state));
}

void recording_disk_space_command(nimbra::HostApp&, nimbra::CommandRequest& request, const CommandArgs& args) {
  auto space = recording_disk_space(args.text("folder").value());
  if (!space) return void(request.reply.reject(space.error()));
  request.reply.resolve(nimbra::Json{{"free", space->free}, {"total", space->total}});
}

}  // namespace corvane
