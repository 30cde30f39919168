#include "recording/recording_session.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace corvane {

namespace fs = std::filesystem;

namespace {

bool blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

RecordingSession::RecordingSession(RecorderSender sender, std::shared_ptr<MarkerList> markers,
                                   std::shared_ptr<RecorderStatus> status, std::shared_ptr<FinishedFlag> finished,
                                   std::thread recorder, std::thread watchdog, std::uint32_t target_height)
    : sender(std::move(sender)),
      markers(std::move(markers)),
      status(std::move(status)),
      finished(std::move(finished)),
      recorder(std::move(recorder)),
      watchdog(std::move(watchdog)),
      target_height(target_height) {}

RecordingSession::~RecordingSession() {
  if (recorder.joinable()) {
    // A loop that has ended no longer receives: the send then fails at once.
    sender.send(RecorderStop{});
    recorder.join();
  }
  // The recorder thread set the flag as it ended, which wakes the watchdog.
  if (watchdog.joinable()) watchdog.join();
}

nimbra::Status start_recording(RecordingState& state, const RecordingConfig& config, const RecorderParts& parts) {
  std::lock_guard lock(state.mutex);
  if (state.session && state.session->finished->is_set()) state.session.reset();
  if (state.session) return {};
  if (blank(config.folder)) return nimbra::make_error("no recording folder set");
  std::error_code error;
  fs::create_directories(config.folder, error);
  if (error) return nimbra::make_error("create folder: " + error.message());

  auto [sender, receiver] = recorder_channel();
  auto markers = std::make_shared<MarkerList>();
  auto status = std::make_shared<RecorderStatus>(parts.environment);
  auto finished = std::make_shared<FinishedFlag>();
  RecorderThreadInputs inputs{config, config.folder, markers, status, parts.events, finished, parts.loop};
  auto recorder = parts.start_thread(
      "bodycam-recorder",
      [receiver = std::make_shared<RecorderReceiver>(std::move(receiver)), inputs = std::move(inputs)]() mutable {
        recorder_thread(std::move(*receiver), std::move(inputs));
      });
  if (!recorder) return nimbra::make_error("spawn recorder: " + recorder.error());
  // Without its watchdog the recording runs on unwatched.
  auto watchdog = parts.start_thread("bodycam-recorder-watchdog", [status, finished] {
    recorder_watchdog(*status, *finished,
                      [&finished](std::chrono::milliseconds period) { finished->wait_for(period); });
  });
  state.session =
      std::make_shared<RecordingSession>(std::move(sender), markers, status, finished, std::move(*recorder),
                                         watchdog ? std::move(*watchdog) : std::thread(), config.target_height);
  return {};
}

void stop_recording(RecordingState& state) {
  std::shared_ptr<RecordingSession> session;
  {
    std::lock_guard lock(state.mutex);
    session = std::move(state.session);
  }
  // Sends Stop and joins outside the lock, so frames and the other commands
  // never wait for the last file to close.
  session.reset();
}

nimbra::Status save_clip(RecordingState& state, std::optional<std::uint32_t> seconds) {
  std::lock_guard lock(state.mutex);
  if (!state.session || state.session->finished->is_set()) return nimbra::make_error("not recording");
  RecorderStatus& status = *state.session->status;
  std::lock_guard requests(status.clip_requests_mutex);
  status.clip_requests.push_back(seconds.value_or(0));
  return {};
}

nimbra::Status recording_mark(RecordingState& state) {
  std::lock_guard lock(state.mutex);
  if (!state.session) return nimbra::make_error("not recording");
  auto now = state.session->status->environment.now();
  std::lock_guard markers(state.session->markers->mutex);
  state.session->markers->markers.push_back(now);
  return {};
}

bool recorder_active(RecordingState& state) {
  std::lock_guard lock(state.mutex);
  return state.session && !state.session->finished->is_set();
}

nimbra::Expected<DiskSpace> recording_disk_space(const fs::path& folder) {
  struct statvfs info;
  if (::statvfs(folder.c_str(), &info) != 0) return nimbra::make_error(std::strerror(errno));
  std::uint64_t block = info.f_frsize;
  return DiskSpace{block * info.f_bavail, block * info.f_blocks};
}

}  // namespace corvane
