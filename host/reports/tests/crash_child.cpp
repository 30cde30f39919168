// A host process in miniature: it starts error reporting as start-up does,
// finishes the start-up transaction, logs a line and then lets an exception
// escape a thread of its own.
#include <pthread.h>

#include <stdexcept>
#include <thread>

#include "app/error_reports.h"

// Outside any anonymous namespace, so that the report's stack names it.
[[gnu::noinline]] void corvane_crash_child_fail() { throw std::runtime_error("worker failed on purpose"); }

int main() {
  corvane::init_error_reporting("0.57.0")->finish();
  corvane::diag_log(corvane::kDiagWarning, "about to fail");
  std::thread worker([] {
    pthread_setname_np(pthread_self(), "crash-worker");
    corvane_crash_child_fail();
  });
  worker.join();
  return 0;
}
