#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "nimbra/result.h"

namespace nimbra {

// The options a window is created with, in logical pixels. Defaults are the
// shell's own: a framed, visible, focused, resizable 800 x 600 window.
struct WindowOptions {
  std::string label;
  std::string url = "index.html";
  std::string title;
  double width = 800;
  double height = 600;
  std::optional<double> x;
  std::optional<double> y;
  // The smallest size the member may shrink the window to; none when absent.
  std::optional<double> min_width;
  std::optional<double> min_height;
  bool decorations = true;
  bool visible = true;
  bool focus = true;
  bool resizable = true;
  bool transparent = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool shadow = true;
  bool ignore_cursor_events = false;
  bool maximized = false;
  bool fullscreen = false;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// Where a window is and how it shows, in logical pixels. x, y, width and
// height are the normal geometry, the one a maximised window returns to;
// `inner` (the web view) and `outer` (with the frame) are where it is now.
struct WindowState {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool maximized = false;
  bool visible = false;
  bool decorated = true;
  bool fullscreen = false;
  bool minimized = false;
  bool focused = false;
  bool always_on_top = false;
  bool resizable = true;
  std::string title;
  double scale_factor = 1;
  Rect inner;
  Rect outer;
};

// A display, in physical pixels, with its scale to logical pixels.
struct Monitor {
  std::string name;
  Rect area;
  double scale_factor = 1;
};

enum class Permission { Microphone, Camera, Other };
enum class PermissionAnswer { Allow, Default };
// Decides one permission request of the page of `origin` ("app://localhost").
using PermissionHandler = std::function<PermissionAnswer(Permission, const std::string& origin)>;

// The web view of one window, reached through Window::run_on_webview on the
// thread that owns it.
class WebView {
 public:
  virtual ~WebView() = default;
  virtual std::string url() const = 0;
  // Decides the page's permission requests from now on; Default leaves a
  // request to the web view's own handling.
  virtual void on_permission_requested(PermissionHandler handler) = 0;
  // Switches off the web view's own browser shortcuts (reload, zoom,
  // navigation, developer tools) for its pages.
  virtual void disable_browser_shortcuts() = 0;
};

// The pixels a page gives a window position or size in: logical pixels
// follow the window's scale factor, physical pixels are the screen's own.
enum class PixelUnits { Logical, Physical };

struct CursorPosition {
  double x;
  double y;
};

// What a backend implements for one window. Every call may come from any
// thread; the backend forwards it to the thread that owns the window.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual Status show() = 0;
  virtual Status hide() = 0;
  virtual Status unminimize() = 0;
  virtual Status set_focus() = 0;
  // Whether the window may take the keyboard focus. A window made focusable
  // takes it at once; made unfocusable again while it holds the focus, it
  // hands the focus back to the window that had it before.
  virtual Status set_focusable(bool focusable) = 0;
  // True: every click falls through to the windows below; false: the whole
  // window takes clicks. Replaces an input region.
  virtual Status set_ignore_cursor_events(bool ignore) = 0;
  // The window takes clicks only inside these rectangles, given in screen
  // physical pixels; elsewhere they fall through to the windows below. The
  // region stays where it is on the screen when the window moves. An empty
  // list lets every click through.
  virtual Status set_input_region(std::vector<Rect> screen_rects) = 0;
  virtual Status minimize() = 0;
  virtual Status toggle_maximize() = 0;
  virtual Status set_always_on_top(bool on_top) = 0;
  // The backend converts physical pixels by the window's scale factor.
  virtual Status set_position(double x, double y, PixelUnits units) = 0;
  virtual Status set_size(double width, double height, PixelUnits units) = 0;
  // Lets the window manager move the window with the pressed mouse button.
  virtual Status start_dragging() = 0;
  virtual Expected<CursorPosition> cursor_position() = 0;
  // Read on the main thread.
  virtual Expected<WindowState> state() = 0;
  virtual Status run_on_webview(std::function<void(WebView&)> fn) = 0;
  // Tears the native window down; no close request is raised.
  virtual void destroy() = 0;
};

class AppCore;

// A window found by label. The handle stays valid after the window is gone;
// its operations then fail with an error text.
class Window {
 public:
  Window(std::string label, std::shared_ptr<NativeWindow> native, std::weak_ptr<AppCore> core);

  const std::string& label() const { return label_; }
  Status show();
  Status hide();
  Status unminimize();
  Status set_focus();
  Status set_ignore_cursor_events(bool ignore);
  Expected<CursorPosition> cursor_position();
  Expected<WindowState> state();
  Status run_on_webview(std::function<void(WebView&)> fn);
  // Any other operation of the native window, refused once it is destroyed.
  Status apply(const std::function<Status(NativeWindow&)>& fn);
  // Asks the window to close, as the user's close button does: the window
  // event handler sees a close request and may prevent it.
  void close();
  // Destroys the window without a close request.
  void destroy();
  bool destroyed() const { return destroyed_.load(); }

 private:
  friend class AppCore;
  template <class T, class F>
  T with_native(F fn);

  std::string label_;
  std::shared_ptr<NativeWindow> native_;
  std::weak_ptr<AppCore> core_;
  std::atomic<bool> destroyed_{false};
};

// The event the pages of a window get when the window gains or loses the
// focus; its payload is the new state, true or false.
inline constexpr char kFocusChangedEvent[] = "nimbra://focus-changed";

// The events a page gets when a window it asked for was created or could not
// be: {label} and {label, error}.
inline constexpr char kWindowCreatedEvent[] = "nimbra://created";
inline constexpr char kWindowErrorEvent[] = "nimbra://error";

// The event the pages of a window that hold its close get as the window goes:
// it is hidden at once, and destroyed when each of them has called
// `plugin:window|release_close` or the context's bound has passed.
inline constexpr char kWindowClosingEvent[] = "nimbra://closing";

enum class WindowEventKind { CloseRequested, Destroyed };

class WindowEvent {
 public:
  explicit WindowEvent(WindowEventKind kind) : kind_(kind) {}
  WindowEventKind kind() const { return kind_; }
  // Only a close request can be prevented.
  void prevent_close() { prevented_ = kind_ == WindowEventKind::CloseRequested; }
  bool close_prevented() const { return prevented_; }

 private:
  WindowEventKind kind_;
  bool prevented_ = false;
};

}  // namespace nimbra
