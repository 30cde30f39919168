#include "x11_focus.h"

#include "qt_x11_connection.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

namespace nimbra {

namespace {

xcb_window_t focused_window(xcb_connection_t* connection) {
  auto* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
  xcb_window_t focus = reply ? reply->focus : XCB_NONE;
  std::free(reply);
  return focus;
}

}  // namespace

void KeyboardFocusLoan::take(QWidget& window) {
  QWindow* handle = window.windowHandle();
  xcb_connection_t* connection = qt_x11_connection();
  if (!handle || !connection) return;
  auto own = static_cast<xcb_window_t>(window.winId());
  if (!lender_) {
    xcb_window_t holder = focused_window(connection);
    // The root and "none" are no window to give the focus back to.
    if (holder != own && holder > XCB_INPUT_FOCUS_FOLLOW_KEYBOARD) lender_ = holder;
  }
  handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
  window.raise();
  window.activateWindow();
  // A window manager may hold back an activation it did not see the user ask
  // for; the X server's focus is set whatever it decides.
  xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, own, XCB_CURRENT_TIME);
  xcb_flush(connection);
}

void KeyboardFocusLoan::give_back(QWidget& window) {
  QWindow* handle = window.windowHandle();
  xcb_connection_t* connection = qt_x11_connection();
  if (!handle || !connection) return;
  auto own = static_cast<xcb_window_t>(window.winId());
  bool holds = focused_window(connection) == own || window.isActiveWindow();
  handle->setFlag(Qt::WindowDoesNotAcceptFocus, true);
  if (holds && lender_) {
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, lender_, XCB_CURRENT_TIME);
    xcb_flush(connection);
  }
  lender_ = 0;
}

}  // namespace nimbra
