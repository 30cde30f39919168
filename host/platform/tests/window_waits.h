#pragma once

// Include before Xlib, whose Status macro breaks the xcb helpers.
#include <cstdio>
#include <string>

#include "platform/tests/x_watch.h"

namespace corvane {

enum class WindowWait {
  // Mapped, and every window above it too.
  Viewable,
  // Among the window manager's clients (_NET_CLIENT_LIST), and viewable.
  Managed,
  // Not mapped (a window manager minimised it).
  Unmapped,
};

// Waits until the window is as asked: empty then, else what never came.
inline std::string wait_for_window(const std::string& display_name, xcb_window_t window, WindowWait wanted) {
  XWatch watch(display_name);
  if (!watch.connected()) return "no connection to " + display_name;
  xcb_connection_t* connection = watch.connection();
  // The window's own mapping, its frame's, and the client list.
  watch.select(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
  watch.select(watch.root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
  xcb_atom_t clients = intern_atom(connection, "_NET_CLIENT_LIST");
  char id[16];
  std::snprintf(id, sizeof id, "0x%x", window);
  std::string what = std::string("window ") + id;
  if (wanted == WindowWait::Viewable) what += " viewable";
  if (wanted == WindowWait::Managed) what += " in the window manager's _NET_CLIENT_LIST and viewable";
  if (wanted == WindowWait::Unmapped) what += " unmapped";
  return watch.wait(what, [&] {
    auto attributes = reply_of(xcb_get_window_attributes_reply, connection,
                               xcb_get_window_attributes(connection, window));
    if (!attributes) return false;
    if (wanted == WindowWait::Unmapped) return attributes->map_state == XCB_MAP_STATE_UNMAPPED;
    if (attributes->map_state != XCB_MAP_STATE_VIEWABLE) return false;
    if (wanted == WindowWait::Viewable) return true;
    auto listed = property_values(connection, watch.root(), clients, XCB_ATOM_WINDOW);
    return listed && std::find(listed->begin(), listed->end(), window) != listed->end();
  });
}

}  // namespace corvane
