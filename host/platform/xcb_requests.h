#pragma once

#include <nimbra/result.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// xcb hands every reply and error back as a value the caller frees; nothing
// reaches a process-wide handler, so one thread's X errors never meet another's.
struct XcbFree {
  void operator()(void* pointer) const { std::free(pointer); }
};
template <class T>
using XcbReply = std::unique_ptr<T, XcbFree>;

struct XcbDisconnect {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// A connection of its own and the screen it opened on.
struct XcbDisplay {
  std::unique_ptr<xcb_connection_t, XcbDisconnect> connection;
  // Belongs to the connection.
  const xcb_screen_t* screen = nullptr;
  // Its place among the display's screens, which names that screen's selections.
  int screen_number = 0;

  xcb_connection_t* get() const { return connection.get(); }
  xcb_window_t root() const { return screen->root; }
};

// Connects to the named display, $DISPLAY when the name is empty.
nimbra::Expected<XcbDisplay> connect_xcb(const std::string& name = {});

// The answer to a request: its reply, or nothing when the server answered
// with an error (freed here) or the connection is gone.
template <class Reply, class Cookie>
XcbReply<Reply> reply_of(Reply* (*read)(xcb_connection_t*, Cookie, xcb_generic_error_t**), xcb_connection_t* connection,
                         Cookie cookie) {
  xcb_generic_error_t* error = nullptr;
  XcbReply<Reply> reply(read(connection, cookie, &error));
  std::free(error);
  return reply;
}

// The X name of an error ("BadWindow"), or its number for an extension's.
std::string x_error_name(const xcb_generic_error_t& error);

// Waits for a checked request without a reply; the X error's name when the
// server refused it.
nimbra::Status check_request(xcb_connection_t* connection, xcb_void_cookie_t cookie);

// XCB_ATOM_NONE when the server cannot be asked.
xcb_atom_t intern_atom(xcb_connection_t* connection, std::string_view name);

// A property of 8-bit items of the given type, as bytes; empty when it is
// missing, of another type, or the window is gone.
std::string property_bytes(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type);

// A property of 32-bit items (XCB_GET_PROPERTY_TYPE_ANY takes any type);
// nothing when it is missing, of another type or format, or the window is gone.
std::optional<std::vector<uint32_t>> property_values(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                                     xcb_atom_t type);

// The ancestor of the window just below the root: the window itself without a
// window manager, its frame with one. Nothing when the window is gone.
std::optional<xcb_window_t> top_level_ancestor(xcb_connection_t* connection, xcb_window_t window);

}  // namespace corvane
