#include "x11_compositing.h"

#include "qt_x11_connection.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <string>

namespace nimbra {

namespace {

bool has_owner(xcb_connection_t* connection, xcb_atom_t selection) {
  xcb_get_selection_owner_reply_t* reply =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
  bool owned = reply != nullptr && reply->owner != XCB_WINDOW_NONE;
  std::free(reply);
  return owned;
}

}  // namespace

CompositingWatch& CompositingWatch::instance() {
  static CompositingWatch* watch = new CompositingWatch();
  return *watch;
}

CompositingWatch::CompositingWatch() {
  xcb_connection_t* connection = qt_x11_connection();
  // Not on X: nothing to shape, as if a compositor ran.
  if (connection == nullptr) return;
  int screen_number = 0;
  char* host = nullptr;
  int display = 0;
  if (xcb_parse_display(nullptr, &host, &display, &screen_number) == 0) screen_number = 0;
  std::free(host);
  const xcb_setup_t* setup = xcb_get_setup(connection);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
  for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return;
  xcb_window_t root = screens.data->root;

  std::string name = "_NET_WM_CM_S" + std::to_string(screen_number);
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
  if (atom == nullptr) return;
  selection_ = atom->atom;
  std::free(atom);
  active_ = has_owner(connection, selection_);

  const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
  if (xfixes == nullptr || !xfixes->present) return;
  // Each client says which XFixes it speaks before it asks for anything.
  std::free(xcb_xfixes_query_version_reply(
      connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
  xfixes_event_base_ = xfixes->first_event;
  xcb_xfixes_select_selection_input(connection, root, selection_,
                                    XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
  // A manager that started between the first look and the subscription.
  active_ = has_owner(connection, selection_);
  QCoreApplication::instance()->installNativeEventFilter(this);
}

bool CompositingWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (xfixes_event_base_ < 0 || type != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != xfixes_event_base_ + XCB_XFIXES_SELECTION_NOTIFY) return false;
  auto* notify = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event);
  if (notify->selection != selection_) return false;
  bool active = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify->owner != XCB_WINDOW_NONE;
  if (active != active_) {
    active_ = active;
    emit changed(active);
  }
  // Qt's clipboard may follow selections of its own on the same connection.
  return false;
}

}  // namespace nimbra
