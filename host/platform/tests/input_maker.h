#pragma once

// Include before Xlib, whose macros break the xcb headers.
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdint>
#include <cstdlib>

namespace corvane {

// A client that moves the pointer and presses keys on $DISPLAY, each
// request handled by the server before its call returns.
class InputMaker {
 public:
  InputMaker() : connection_(xcb_connect(nullptr, nullptr)) {}
  ~InputMaker() { xcb_disconnect(connection_); }
  bool connected() const { return xcb_connection_has_error(connection_) == 0; }
  // As xdotool's mousemove and remote desktops move it: the server counts
  // the warp as input and makes no raw event of it.
  bool warp_pointer(std::int16_t x, std::int16_t y) {
    xcb_warp_pointer(connection_, XCB_NONE, root(), 0, 0, 0, 0, x, y);
    return handled();
  }
  // As a device would move it: a raw motion event.
  bool move_pointer(std::int16_t x, std::int16_t y) {
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root(), x, y, 0);
    return handled();
  }
  bool key(std::uint8_t key_code, bool down) {
    xcb_test_fake_input(connection_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, key_code, XCB_CURRENT_TIME, XCB_NONE, 0,
                        0, 0);
    return handled();
  }

 private:
  xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root; }
  // A round trip: every request before it has been handled.
  bool handled() {
    auto* reply = xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
    std::free(reply);
    return reply != nullptr;
  }
  xcb_connection_t* connection_;
};

}  // namespace corvane
