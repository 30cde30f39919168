#pragma once

#include <thread>

#include "nimbra/app.h"

namespace corvane {

// While it lives, SIGTERM and SIGINT (a logout, a service manager, Ctrl+C)
// quit the program the orderly way, as closing the main window does: the
// window state is saved and the session marker removed. The signal handler
// only writes to a pipe; a thread of ours takes it to the main loop. A second
// signal while that quit runs ends the program at once, as the signal's
// default does.
class QuitOnSignals {
 public:
  explicit QuitOnSignals(nimbra::HostApp app);
  ~QuitOnSignals();
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

 private:
  std::thread reader_;
};

}  // namespace corvane
