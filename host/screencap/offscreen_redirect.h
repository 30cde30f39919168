#pragma once

#include <xcb/xcb.h>

#include "platform/xcb_requests.h"

namespace corvane::screencap {

// Keeps the captured top-level window's picture whole whatever covers it. A
// compositor already gives every window a pixmap of its own; without one, the
// window is redirected off-screen here (automatically: the server still draws
// it on the screen from that pixmap, so nothing changes for the user).
//
// The redirect is made on the capture's own connection, and the X server drops
// every redirect of a connection when it closes: when the capture is released,
// and also when the process dies without releasing it. Nothing is left to undo
// by hand.
class OffscreenRedirect {
 public:
  explicit OffscreenRedirect(const XcbDisplay& display);
  OffscreenRedirect(const OffscreenRedirect&) = delete;
  OffscreenRedirect& operator=(const OffscreenRedirect&) = delete;

  // Readies `top` to have its pixmap named: redirects it while no compositor
  // runs, and gives back the window redirected before when that is another
  // one, or when a compositor has started since. True when it redirected the
  // window just now.
  bool hold(xcb_window_t top);

 private:
  bool compositor_running();
  void release();

  xcb_connection_t* connection_;
  // _NET_WM_CM_Sn: a compositor of the screen owns it for as long as it runs.
  xcb_atom_t compositor_selection_;
  xcb_window_t redirected_ = XCB_NONE;
};

}  // namespace corvane::screencap
