#pragma once

// Include before Xlib, whose Status macro breaks the xcb helpers.
#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/xcb_requests.h"

namespace corvane {

// How long a test waits for what a program it started does on the display:
// far longer than that takes on a loaded machine.
inline constexpr std::chrono::seconds kXWaitBound{60};

// A connection of its own to a test's display, to wait on: woken by the
// events it selected, it also looks again every 100 ms, for what no event
// tells (a helper program that ended).
class XWatch {
 public:
  explicit XWatch(const std::string& display_name) {
    auto connected = connect_xcb(display_name);
    if (connected) display_ = std::move(connected.value());
  }

  xcb_connection_t* connection() const { return display_.get(); }
  xcb_window_t root() const { return display_.root(); }
  bool connected() const { return display_.connection && !xcb_connection_has_error(display_.get()); }

  // Adds events of the window to those that wake the wait; a window that is
  // gone wakes nothing.
  void select(xcb_window_t window, std::uint32_t events) {
    xcb_change_window_attributes(display_.get(), window, XCB_CW_EVENT_MASK, &events);
    xcb_flush(display_.get());
  }

  // Waits until `holds` answers true: empty then, else that `what` never
  // came.
  template <class Holds>
  std::string wait(const std::string& what, Holds holds) {
    using namespace std::chrono;
    if (!connected()) return "no connection to the display to wait for " + what;
    for (auto deadline = steady_clock::now() + kXWaitBound;;) {
      if (holds()) return {};
      bool woken = false;
      while (xcb_generic_event_t* event = xcb_poll_for_event(display_.get())) {
        std::free(event);
        woken = true;
      }
      if (woken) continue;
      if (xcb_connection_has_error(display_.get())) return "lost the display while waiting for " + what;
      auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
      if (left <= 0) return what + " never came within " + std::to_string(kXWaitBound.count()) + " s";
      pollfd readable{xcb_get_file_descriptor(display_.get()), POLLIN, 0};
      poll(&readable, 1, static_cast<int>(std::min<long long>(left, 100)));
    }
  }

 private:
  XcbDisplay display_;
};

}  // namespace corvane
