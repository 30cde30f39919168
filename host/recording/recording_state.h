#pragma once

#include <memory>
#include <mutex>

namespace corvane {

struct RecordingSession;

// The recorder's state: the current recording session, present from a
// recording's start until it is removed.
struct RecordingState {
  std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
  std::shared_ptr<RecordingSession> session;
};

}  // namespace corvane
