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
//
// It is made before anything else starts, so that a signal in the first
// moments is not lost to the default (which would leave the session marker
// behind): a signal before the app exists waits in the pipe until
// deliver_to hands it over.
class QuitOnSignals {
 public:
  QuitOnSignals();
  // From here on, signals quit this app, a waiting one at once.
  void deliver_to(nimbra::HostApp app);
  ~QuitOnSignals();
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

 private:
  std::thread reader_;
};

}  // namespace corvane
