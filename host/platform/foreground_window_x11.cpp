#include <atomic>
#include <mutex>

#include "platform/foreground_window.h"
#include "platform/xcb_requests.h"

namespace corvane {

namespace {

// A connection of its own: windows vanish between two requests, and their
// errors come back here as values instead of reaching a handler that other
// threads of the process share.
class X11ForegroundWindow : public ForegroundWindowSource {
 public:
  std::optional<WindowInfo> current() override {
    std::lock_guard lock(mutex_);
    // A lost display stays lost on its connection: the next call connects anew.
    if (display_ && xcb_connection_has_error(display_->get())) display_.reset();
    if (!display_ && !connect()) return std::nullopt;
    return read();
  }

 private:
  struct Atoms {
    xcb_atom_t active_window;
    xcb_atom_t frame_extents;
    xcb_atom_t wm_state;
    xcb_atom_t wm_name;
    xcb_atom_t utf8_string;
  };

  bool connect() {
    auto connected = connect_xcb();
    if (!connected) return false;
    xcb_connection_t* connection = connected->get();
    atoms_ = {intern_atom(connection, "_NET_ACTIVE_WINDOW"), intern_atom(connection, "_NET_FRAME_EXTENTS"),
              intern_atom(connection, "WM_STATE"), intern_atom(connection, "_NET_WM_NAME"),
              intern_atom(connection, "UTF8_STRING")};
    display_ = std::move(connected.value());
    return true;
  }

  std::optional<WindowInfo> read() {
    xcb_connection_t* connection = display_->get();
    xcb_window_t window = XCB_WINDOW_NONE;
    auto active = property_values(connection, display_->root(), atoms_.active_window, XCB_GET_PROPERTY_TYPE_ANY);
    if (active && !active->empty()) window = active->front();
    if (window == XCB_WINDOW_NONE) {
      // No window manager says which window is active: the input focus.
      auto focus = reply_of(xcb_get_input_focus_reply, connection, xcb_get_input_focus(connection));
      if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
        return std::nullopt;
      }
      auto top = top_level_ancestor(connection, focus->focus);
      if (!top) return std::nullopt;
      window = *top;
    }
    return describe(window);
  }

  std::optional<WindowInfo> describe(xcb_window_t window) {
    xcb_connection_t* connection = display_->get();
    auto geometry_cookie = xcb_get_geometry(connection, window);
    auto origin_cookie = xcb_translate_coordinates(connection, window, display_->root(), 0, 0);
    auto geometry = reply_of(xcb_get_geometry_reply, connection, geometry_cookie);
    auto origin = reply_of(xcb_translate_coordinates_reply, connection, origin_cookie);
    if (!geometry || !origin) return std::nullopt;
    WindowInfo info;
    info.x = origin->dst_x;
    info.y = origin->dst_y;
    info.width = geometry->width;
    info.height = geometry->height;
    // The outer rectangle takes in the frame the window manager draws:
    // left, right, top and bottom.
    auto extents = property_values(connection, window, atoms_.frame_extents, XCB_GET_PROPERTY_TYPE_ANY);
    if (extents && extents->size() >= 4) {
      auto side = [&](int index) { return static_cast<int>((*extents)[index]); };
      info.x -= side(0);
      info.y -= side(2);
      info.width += side(0) + side(1);
      info.height += side(2) + side(3);
    }
    xcb_window_t client = named_client(window);
    info.title = property_bytes(connection, client, atoms_.wm_name, atoms_.utf8_string);
    if (info.title.empty()) info.title = property_bytes(connection, client, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    info.app = program_class(client);
    return info;
  }

  bool has_wm_state(xcb_window_t window) {
    return property_values(display_->get(), window, atoms_.wm_state, XCB_GET_PROPERTY_TYPE_ANY).has_value();
  }

  // The client window with a title inside a frame the window manager made.
  xcb_window_t named_client(xcb_window_t window) {
    if (has_wm_state(window)) return window;
    auto tree = reply_of(xcb_query_tree_reply, display_->get(), xcb_query_tree(display_->get(), window));
    if (!tree) return window;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      if (has_wm_state(children[i])) return children[i];
    }
    return window;
  }

  // WM_CLASS holds the instance name and then the class name, each ended by
  // a zero byte.
  std::string program_class(xcb_window_t client) {
    std::string names = property_bytes(display_->get(), client, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    size_t instance_end = names.find('\0');
    if (instance_end == std::string::npos) return {};
    std::string name = names.substr(instance_end + 1);
    return name.substr(0, name.find('\0'));
  }

  std::mutex mutex_;
  std::optional<XcbDisplay> display_;
  Atoms atoms_{};
};

}  // namespace

std::unique_ptr<ForegroundWindowSource> make_x11_foreground_window() { return std::make_unique<X11ForegroundWindow>(); }

ForegroundWindowSource& x11_foreground_window() {
  static X11ForegroundWindow source;
  return source;
}

namespace {
std::atomic<ForegroundWindowSource*> chosen_source{nullptr};
}  // namespace

ForegroundWindowSource& foreground_window_source() {
  ForegroundWindowSource* source = chosen_source.load();
  return source != nullptr ? *source : x11_foreground_window();
}

void set_foreground_window_source(ForegroundWindowSource* source) { chosen_source = source; }

}  // namespace corvane
