#pragma once

#include <memory>
#include <mutex>

namespace corvane {

struct BodycamSession;

// The bodycam publisher's state: the current session, present from a
// successful start until its teardown. Shared by every thread through the
// state registry.
struct BodycamState {
  std::mutex mutex;
  std::shared_ptr<BodycamSession> session;
};

}  // namespace corvane
