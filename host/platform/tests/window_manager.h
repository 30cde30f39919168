#pragma once

// Include gtest before this header: Xlib's macros (None, Bool, Status) break
// it.
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

#include "platform/tests/child_program.h"

namespace corvane {

// Starts openbox on the display and waits until it manages windows, which it
// tells by listing its clients on the root window. Windows mapped while it is
// still starting may be left unmanaged. Answers -1 when it never got there.
inline pid_t start_openbox(Display* display) {
  using namespace std::chrono_literals;
  auto manages = [display] {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_CLIENT_LIST", False), 0, 1024,
                       False, AnyPropertyType, &type, &format, &count, &after, &data);
    if (data) XFree(data);
    return type != 0;
  };
  pid_t openbox = start_program({"openbox", "--sm-disable"});
  for (auto deadline = std::chrono::steady_clock::now() + 10s; !manages();) {
    if (std::chrono::steady_clock::now() > deadline) {
      stop_program(openbox);
      return -1;
    }
    std::this_thread::sleep_for(20ms);
  }
  return openbox;
}

}  // namespace corvane
