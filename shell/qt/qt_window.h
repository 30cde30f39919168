#pragma once

#include <QPointer>
#include <QWebEngineView>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "nimbra/window.h"
#include "x11_focus.h"

class QCloseEvent;

namespace nimbra {

class SharedInputRegion;

// The top-level web view of one window. Closing it only asks: the shell core
// decides whether the window goes.
class ShellView : public QWebEngineView {
 public:
  std::function<void()> on_close_requested;
  // Called with the new state when the window becomes or stops being the
  // active window.
  std::function<void(bool)> on_focus_changed;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool active_ = false;
};

class QtWindow : public NativeWindow {
 public:
  QtWindow(ShellView* view, std::shared_ptr<PermissionHandler> permissions);

  Status show() override;
  Status hide() override;
  Status unminimize() override;
  Status set_focus() override;
  Status set_focusable(bool focusable) override;
  Status set_ignore_cursor_events(bool ignore) override;
  Status set_input_region(std::vector<Rect> screen_rects) override;
  Status minimize() override;
  Status toggle_maximize() override;
  Status set_always_on_top(bool on_top) override;
  Status set_position(double x, double y, PixelUnits units) override;
  Status set_size(double width, double height, PixelUnits units) override;
  Status start_dragging() override;
  Expected<CursorPosition> cursor_position() override;
  Expected<WindowState> state() override;
  Status run_on_webview(std::function<void(WebView&)> fn) override;
  void destroy() override;

 private:
  // Runs `fn` with the view on the main thread: now when already there.
  Status on_view(std::function<void(ShellView&)> fn);
  // Where the window takes clicks, from any thread: off the main thread it
  // goes straight to the X server once the window has a region, so that a
  // busy main loop cannot hold up the overlay's hit test.
  Status set_clicks(std::optional<std::vector<Rect>> screen_rects);

  // The window's input region, once the main thread has made one; shared
  // with work posted to the main thread, which may outlive this object.
  struct RegionHandle {
    std::mutex mutex;
    std::shared_ptr<SharedInputRegion> region;
  };
  std::shared_ptr<RegionHandle> region_ = std::make_shared<RegionHandle>();

  QPointer<ShellView> view_;
  std::shared_ptr<PermissionHandler> permissions_;
  // Shared with work posted to the main thread, which may outlive this object.
  std::shared_ptr<KeyboardFocusLoan> focus_loan_ = std::make_shared<KeyboardFocusLoan>();
};

}  // namespace nimbra
