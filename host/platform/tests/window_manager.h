#pragma once

// Include before Xlib, whose Status macro breaks the xcb helpers.
#include <sys/wait.h>

#include <string>

#include "platform/tests/child_program.h"
#include "platform/tests/x_watch.h"

namespace corvane {

// openbox on a test's display, without a session manager to look for,
// stopped at the end. Its check window (the root's _NET_SUPPORTING_WM_CHECK
// naming a window whose own property names itself) comes while it is still
// starting, when a window mapped may be left unmanaged; so it counts as
// started once it has also answered a request from its event loop: the
// frame extents of a window of ours (_NET_REQUEST_FRAME_EXTENTS), asked again
// until the answer comes.
class Openbox {
 public:
  explicit Openbox(const std::string& display_name) : pid_(start_program({"openbox", "--sm-disable"})) {
    XWatch watch(display_name);
    if (!watch.connected()) {
      failure_ = "no connection to " + display_name;
      return;
    }
    xcb_connection_t* connection = watch.connection();
    xcb_atom_t check = intern_atom(connection, "_NET_SUPPORTING_WM_CHECK");
    xcb_atom_t request = intern_atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_atom_t extents = intern_atom(connection, "_NET_FRAME_EXTENTS");
    xcb_window_t probe = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, watch.root(), 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    watch.select(watch.root(), XCB_EVENT_MASK_PROPERTY_CHANGE);
    watch.select(probe, XCB_EVENT_MASK_PROPERTY_CHANGE);
    auto check_window_up = [&] {
      auto named = property_values(connection, watch.root(), check, XCB_ATOM_WINDOW);
      if (!named || named->size() != 1) return false;
      auto itself = property_values(connection, named->front(), check, XCB_ATOM_WINDOW);
      return itself && *itself == *named;
    };
    bool ended = false;
    failure_ = watch.wait("openbox's check window (_NET_SUPPORTING_WM_CHECK) and its answer to _NET_REQUEST_FRAME_EXTENTS",
                          [&] {
                            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return ended = true;
                            if (!check_window_up()) return false;
                            if (property_values(connection, probe, extents, XCB_ATOM_CARDINAL)) return true;
                            xcb_client_message_event_t ask{};
                            ask.response_type = XCB_CLIENT_MESSAGE;
                            ask.format = 32;
                            ask.window = probe;
                            ask.type = request;
                            xcb_send_event(connection, 0, watch.root(),
                                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                           reinterpret_cast<const char*>(&ask));
                            xcb_flush(connection);
                            return false;
                          });
    xcb_destroy_window(connection, probe);
    xcb_flush(connection);
    if (ended) {
      pid_ = -1;
      failure_ = "openbox ended before it managed the display";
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
