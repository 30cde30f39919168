#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <mutex>

#include "platform/foreground_window.h"

namespace corvane {

namespace {

// One property of a window, as bytes; empty when it is missing.
std::string property(Display* display, ::Window window, Atom name, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  std::string value;
  if (XGetWindowProperty(display, window, name, 0, 1 << 16, False, type, &actual, &format, &count, &left, &data) ==
          Success &&
      data != nullptr) {
    if (actual == type && format == 8) value.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return value;
}

std::optional<long> cardinal(Display* display, ::Window window, Atom name, int index) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  std::optional<long> value;
  if (XGetWindowProperty(display, window, name, 0, 16, False, AnyPropertyType, &actual, &format, &count, &left,
                         &data) == Success &&
      data != nullptr) {
    if (format == 32 && static_cast<unsigned long>(index) < count) value = reinterpret_cast<long*>(data)[index];
    XFree(data);
  }
  return value;
}

// The top-level window that holds `window`: its ancestor just below the root.
::Window top_level(Display* display, ::Window window) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  while (window != 0) {
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root || parent == 0) return window;
    window = parent;
  }
  return 0;
}

// The client window with a title inside a frame the window manager made.
::Window named_client(Display* display, ::Window window, Atom wm_state) {
  if (property(display, window, wm_state, wm_state).empty() == false) return window;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  ::Window found = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && found == 0; ++i) {
      Atom actual = None;
      int format = 0;
      unsigned long items = 0, left = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display, children[i], wm_state, 0, 2, False, AnyPropertyType, &actual, &format, &items,
                             &left, &data) == Success) {
        if (data) XFree(data);
        if (actual != None) found = children[i];
      }
    }
    if (children) XFree(children);
  }
  return found != 0 ? found : window;
}

// A window may vanish between two requests; its errors must not end the
// program, as Xlib's default handler would.
int ignore_error(Display*, XErrorEvent*) { return 0; }

class X11ForegroundWindow : public ForegroundWindowSource {
 public:
  std::optional<WindowInfo> current() override {
    std::lock_guard lock(mutex_);
    if (display_ == nullptr) display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return std::nullopt;
    auto previous = XSetErrorHandler(ignore_error);
    auto info = read();
    XSync(display_, False);
    XSetErrorHandler(previous);
    return info;
  }

 private:
  std::optional<WindowInfo> read() {
    ::Window root = DefaultRootWindow(display_);
    Atom active_atom = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    ::Window window = 0;
    if (auto active = cardinal(display_, root, active_atom, 0)) window = static_cast<::Window>(*active);
    if (window == 0) {
      // No window manager says which window is active: the input focus.
      int revert = 0;
      XGetInputFocus(display_, &window, &revert);
      if (window == PointerRoot || window == None) return std::nullopt;
      window = top_level(display_, window);
    }
    if (window == 0) return std::nullopt;
    return describe(window);
  }

  std::optional<WindowInfo> describe(::Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes)) return std::nullopt;
    ::Window root = DefaultRootWindow(display_), child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(display_, window, root, 0, 0, &x, &y, &child);
    int width = attributes.width, height = attributes.height;
    // The outer rectangle takes in the frame the window manager draws.
    Atom extents = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
    if (auto left = cardinal(display_, window, extents, 0)) {
      long right = cardinal(display_, window, extents, 1).value_or(0);
      long top = cardinal(display_, window, extents, 2).value_or(0);
      long bottom = cardinal(display_, window, extents, 3).value_or(0);
      x -= static_cast<int>(*left);
      y -= static_cast<int>(top);
      width += static_cast<int>(*left + right);
      height += static_cast<int>(top + bottom);
    }
    ::Window client = named_client(display_, window, XInternAtom(display_, "WM_STATE", False));
    WindowInfo info;
    info.title = property(display_, client, XInternAtom(display_, "_NET_WM_NAME", False),
                          XInternAtom(display_, "UTF8_STRING", False));
    if (info.title.empty()) info.title = property(display_, client, XA_WM_NAME, XA_STRING);
    XClassHint hint;
    if (XGetClassHint(display_, client, &hint)) {
      if (hint.res_class) info.app = hint.res_class;
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
    }
    info.x = x;
    info.y = y;
    info.width = width;
    info.height = height;
    return info;
  }

  std::mutex mutex_;
  Display* display_ = nullptr;

 public:
  ~X11ForegroundWindow() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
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
