#include "platform/xcb_requests.h"

#include <array>

namespace corvane {

nimbra::Expected<XcbDisplay> connect_xcb(const std::string& name) {
  int screen_number = 0;
  XcbDisplay display;
  display.connection.reset(xcb_connect(name.empty() ? nullptr : name.c_str(), &screen_number));
  if (xcb_connection_has_error(display.get())) return nimbra::make_error("cannot open the X display");
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(display.get()));
  for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return nimbra::make_error("the X display has no screen " + std::to_string(screen_number));
  display.screen = screens.data;
  display.screen_number = screen_number;
  return display;
}

std::string x_error_name(const xcb_generic_error_t& error) {
  static constexpr std::array<const char*, 18> kCoreNames = {
      "",          "BadRequest", "BadValue",    "BadWindow",   "BadPixmap", "BadAtom",
      "BadCursor", "BadFont",    "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",
      "BadColor",  "BadGC",      "BadIDChoice", "BadName",     "BadLength", "BadImplementation"};
  if (error.error_code > 0 && error.error_code < kCoreNames.size()) return kCoreNames[error.error_code];
  return "X error " + std::to_string(error.error_code);
}

nimbra::Status check_request(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
  XcbReply<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
  if (error) return nimbra::make_error(x_error_name(*error));
  // A lost connection answers every check with no error.
  if (xcb_connection_has_error(connection)) return nimbra::make_error("lost the connection to the X display");
  return {};
}

xcb_atom_t intern_atom(xcb_connection_t* connection, std::string_view name) {
  auto atom = reply_of(xcb_intern_atom_reply, connection,
                       xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()));
  return atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
}

namespace {

XcbReply<xcb_get_property_reply_t> read_property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                                 xcb_atom_t type, uint8_t format) {
  auto property =
      reply_of(xcb_get_property_reply, connection, xcb_get_property(connection, 0, window, name, type, 0, 1 << 16));
  if (!property || property->format != format) return nullptr;
  if (type != XCB_GET_PROPERTY_TYPE_ANY && property->type != type) return nullptr;
  return property;
}

}  // namespace

std::string property_bytes(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
  auto property = read_property(connection, window, name, type, 8);
  if (!property) return {};
  return {static_cast<const char*>(xcb_get_property_value(property.get())),
          static_cast<size_t>(xcb_get_property_value_length(property.get()))};
}

std::optional<std::vector<uint32_t>> property_values(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                                     xcb_atom_t type) {
  auto property = read_property(connection, window, name, type, 32);
  if (!property) return std::nullopt;
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(property.get()));
  return std::vector<uint32_t>(values, values + xcb_get_property_value_length(property.get()) / 4);
}

std::optional<xcb_window_t> top_level_ancestor(xcb_connection_t* connection, xcb_window_t window) {
  for (;;) {
    auto tree = reply_of(xcb_query_tree_reply, connection, xcb_query_tree(connection, window));
    if (!tree) return std::nullopt;
    if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return window;
    window = tree->parent;
  }
}

}  // namespace corvane
