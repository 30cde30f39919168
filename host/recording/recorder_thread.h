#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "nimbra/result.h"
#include "platform/named_thread.h"
#include "recording/recorder_channel.h"
#include "recording/recorder_events.h"
#include "recording/recorder_status.h"
#include "recording/recording_config.h"

namespace corvane {

// What one recording does from its start until Stop, a closed channel or
// giving up: takes the messages, writes the files and sends the events.
using RecorderLoop =
    std::function<void(RecorderReceiver& receiver, const RecordingConfig& config, const std::filesystem::path& folder,
                       MarkerList& markers, RecorderStatus& status, const RecorderEventSink& events)>;

// Everything the thread "bodycam-recorder" is given.
struct RecorderThreadInputs {
  RecordingConfig config;
  std::filesystem::path folder;
  std::shared_ptr<MarkerList> markers;
  std::shared_ptr<RecorderStatus> status;
  RecorderEventSink events;
  std::shared_ptr<FinishedFlag> finished;
  RecorderLoop loop;
};

// The body of "bodycam-recorder": the libav set-up the process does once,
// the loop, then the finished flag. The receiver goes with the thread, so
// that sends fail once it has ended.
void recorder_thread(RecorderReceiver receiver, RecorderThreadInputs inputs);

}  // namespace corvane
