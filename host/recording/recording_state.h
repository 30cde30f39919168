#pragma once

#include <memory>
#include <mutex>

namespace corvane {

struct RecordingSession;

// The recorder's state: the current recording session, present from a
// recording's start until stop_recording or the next start removes it. A
// session whose loop gave up stays here, finished, until then.
struct RecordingState {
  std::mutex mutex;
  std::shared_ptr<RecordingSession> session;
};

}  // namespace corvane
