#pragma once

// Include before Xlib, whose Status macro breaks the xcb helpers.
#include <sys/wait.h>

#include <string>

#include "platform/tests/child_program.h"
#include "platform/tests/x_watch.h"

namespace corvane {

// openbox on a test's display, without a session manager to look for,
// stopped at the end. It has started once its check window is up: the root's
// _NET_SUPPORTING_WM_CHECK names a window whose own property names itself.
// By then it redirects every window mapped later to itself, and adopts those
// mapped before.
class Openbox {
 public:
  explicit Openbox(const std::string& display_name) : pid_(start_program({"openbox", "--sm-disable"})) {
    XWatch watch(display_name);
    xcb_connection_t* connection = watch.connection();
    watch.select(watch.root(), XCB_EVENT_MASK_PROPERTY_CHANGE);
    xcb_atom_t check = XCB_ATOM_NONE;
    if (watch.connected()) check = intern_atom(connection, "_NET_SUPPORTING_WM_CHECK");
    bool ended = false;
    failure_ = watch.wait("openbox's check window (_NET_SUPPORTING_WM_CHECK)", [&] {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return ended = true;
      auto named = property_values(connection, watch.root(), check, XCB_ATOM_WINDOW);
      if (!named || named->size() != 1) return false;
      auto itself = property_values(connection, named->front(), check, XCB_ATOM_WINDOW);
      return itself && *itself == *named;
    });
    if (ended) {
      pid_ = -1;
      failure_ = "openbox ended before it put up its check window";
    }
  }
  ~Openbox() {
    if (pid_ > 0) stop_program(pid_);
  }
  Openbox(const Openbox&) = delete;
  Openbox& operator=(const Openbox&) = delete;

  // Why it does not manage the display; empty when it does.
  const std::string& failure() const { return failure_; }

 private:
  pid_t pid_;
  std::string failure_;
};

}  // namespace corvane
