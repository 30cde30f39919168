#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "nimbra/result.h"
#include "recording/recorder_channel.h"
#include "recording/recorder_status.h"
#include "recording/recorder_thread.h"
#include "recording/recording_config.h"
#include "recording/recording_state.h"

namespace corvane {

// The handle of the one running (or finished) recorder.
struct RecordingSession {
  RecordingSession(RecorderSender sender, std::shared_ptr<MarkerList> markers, std::shared_ptr<RecorderStatus> status,
                   std::shared_ptr<FinishedFlag> finished, std::thread recorder, std::thread watchdog,
                   std::uint32_t target_height);
  RecordingSession(const RecordingSession&) = delete;
  RecordingSession& operator=(const RecordingSession&) = delete;
  // Asks a recorder that still runs to stop, then joins both threads; the
  // sender and the shared records go last.
  ~RecordingSession();

  RecorderSender sender;
  std::shared_ptr<MarkerList> markers;
  std::shared_ptr<RecorderStatus> status;
  std::shared_ptr<FinishedFlag> finished;
  std::thread recorder;
  std::thread watchdog;
  const std::uint32_t target_height;
};

// How a recording is started: the loop it runs, where its events go, its
// clock and log, and how its threads start.
struct RecorderParts {
  RecorderLoop loop;
  RecorderEventSink events;
  RecorderEnvironment environment;
  ThreadStarter start_thread = start_named_thread;
};

// Starts the recorder unless one runs already (that one keeps its settings
// and this answers success). A finished session is replaced.
nimbra::Status start_recording(RecordingState& state, const RecordingConfig& config, const RecorderParts& parts);
// Takes the session out, sends Stop (waiting for a free slot) and returns
// once the recorder has ended, so after its last event. Nothing to do
// without a session.
void stop_recording(RecordingState& state);
// Queues a clip request; none or 0 seconds means the configured length.
nimbra::Status save_clip(RecordingState& state, std::optional<std::uint32_t> seconds);
// Marks the current instant; a finished session takes it without effect.
nimbra::Status recording_mark(RecordingState& state);

// True while a session is present and its loop has not ended: the frame
// handler feeds the recorder only then, and the heartbeat says "recording".
bool recorder_active(RecordingState& state);

// The bytes available to this user and the size of the volume `folder` is
// on; the system's error text on failure.
struct DiskSpace {
  std::uint64_t free = 0;
  std::uint64_t total = 0;
};
nimbra::Expected<DiskSpace> recording_disk_space(const std::filesystem::path& folder);

}  // namespace corvane
