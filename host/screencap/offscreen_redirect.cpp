#include "screencap/offscreen_redirect.h"

#include <xcb/composite.h>

#include <string>

namespace corvane::screencap {

OffscreenRedirect::OffscreenRedirect(const XcbDisplay& display)
    : connection_(display.get()),
      compositor_selection_(intern_atom(connection_, "_NET_WM_CM_S" + std::to_string(display.screen_number))) {}

bool OffscreenRedirect::hold(xcb_window_t top) {
  bool compositor = compositor_running();
  if (compositor || top != redirected_) release();
  if (compositor || redirected_ == top) return false;
  // Refused only when the server cannot redirect the window at all; the
  // capture then reads the screen, as it always could.
  if (!check_request(connection_,
                     xcb_composite_redirect_window_checked(connection_, top, XCB_COMPOSITE_REDIRECT_AUTOMATIC))) {
    return false;
  }
  redirected_ = top;
  return true;
}

bool OffscreenRedirect::compositor_running() {
  if (compositor_selection_ == XCB_ATOM_NONE) return false;
  auto owner =
      reply_of(xcb_get_selection_owner_reply, connection_, xcb_get_selection_owner(connection_, compositor_selection_));
  return owner && owner->owner != XCB_NONE;
}

// A window already gone answers with an error event, which the capture's
// event loop passes over.
void OffscreenRedirect::release() {
  if (redirected_ == XCB_NONE) return;
  xcb_composite_unredirect_window(connection_, redirected_, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
  xcb_flush(connection_);
  redirected_ = XCB_NONE;
}

}  // namespace corvane::screencap
