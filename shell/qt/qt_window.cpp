#include "qt_window.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QScreen>
#include <QThread>
#include <QWebEnginePage>
#include <QWheelEvent>
#include <QWindow>

#include "main_thread.h"
#include "x11_window.h"

namespace nimbra {

namespace {

// Keeps the web view from acting on the keys and wheel turns it would use
// itself: reload, zoom, back and forward, developer tools, print and find.
// The page still gets those keys, since it binds some of them (its search
// box, the member's keybinds): the press reaches the render widget, while the
// shortcut check before it and the key the engine hands back to the view
// when the page leaves it alone are swallowed.
class BrowserShortcutFilter : public QObject {
 public:
  BrowserShortcutFilter(QObject* parent, const QWidget* view) : QObject(parent), view_(view) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Wheel) {
      return static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
      return QObject::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    QKeyCombination pressed = key->keyCombination();
    static const QKeyCombination kBrowserKeys[] = {Qt::Key_F5,
                                                   Qt::CTRL | Qt::Key_R,
                                                   Qt::CTRL | Qt::SHIFT | Qt::Key_R,
                                                   Qt::Key_F12,
                                                   Qt::CTRL | Qt::SHIFT | Qt::Key_I,
                                                   Qt::CTRL | Qt::SHIFT | Qt::Key_J,
                                                   Qt::CTRL | Qt::Key_Plus,
                                                   Qt::CTRL | Qt::Key_Equal,
                                                   Qt::CTRL | Qt::Key_Minus,
                                                   Qt::CTRL | Qt::Key_0,
                                                   Qt::ALT | Qt::Key_Left,
                                                   Qt::ALT | Qt::Key_Right,
                                                   Qt::CTRL | Qt::Key_P,
                                                   Qt::CTRL | Qt::Key_F,
                                                   Qt::Key_Back,
                                                   Qt::Key_Forward,
                                                   Qt::Key_Refresh};
    for (QKeyCombination browser : kBrowserKeys) {
      if (pressed != browser) continue;
      if (event->type() == QEvent::KeyPress && watched != view_) {
        return QObject::eventFilter(watched, event);
      }
      event->accept();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  const QWidget* view_;
};

const QString kShortcutFilterName = QStringLiteral("nimbra-browser-shortcuts");

class QtWebView : public WebView {
 public:
  QtWebView(ShellView* view, std::shared_ptr<PermissionHandler> permissions)
      : view_(view), permissions_(std::move(permissions)) {}
  std::string url() const override { return view_->page()->url().toString().toStdString(); }
  void on_permission_requested(PermissionHandler handler) override { *permissions_ = std::move(handler); }
  void disable_browser_shortcuts() override {
    // Key and wheel events reach the view's render widget, its focus proxy;
    // a new page may bring a new one, so each load installs the filter again.
    // Found by its name: the class has no meta-object of its own, so a search
    // by type would answer any child of the view.
    QObject* filter = view_->findChild<QObject*>(kShortcutFilterName, Qt::FindDirectChildrenOnly);
    if (filter == nullptr) {
      filter = new BrowserShortcutFilter(view_, view_);
      filter->setObjectName(kShortcutFilterName);
    }
    for (QWidget* target : {static_cast<QWidget*>(view_), view_->focusProxy()}) {
      if (target == nullptr) continue;
      target->removeEventFilter(filter);
      target->installEventFilter(filter);
    }
  }

 private:
  ShellView* view_;
  std::shared_ptr<PermissionHandler> permissions_;
};

// On the native window when there is one, so a visible window is not hidden
// and re-created as QWidget::setWindowFlag would.
void set_window_flag(ShellView& view, Qt::WindowType flag, bool on) {
  if (QWindow* window = view.windowHandle()) {
    window->setFlag(flag, on);
  } else {
    view.setWindowFlag(flag, on);
  }
}

}  // namespace

void ShellView::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (on_close_requested) on_close_requested();
}

void ShellView::changeEvent(QEvent* event) {
  QWebEngineView::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  // Qt may repeat an activation change without a change of state.
  bool active = isActiveWindow();
  if (active == active_) return;
  active_ = active;
  if (on_focus_changed) on_focus_changed(active);
}

QtWindow::QtWindow(ShellView* view, std::shared_ptr<PermissionHandler> permissions)
    : view_(view), permissions_(std::move(permissions)) {}

Status QtWindow::on_view(std::function<void(ShellView&)> fn) {
  if (!on_qt_main_thread()) {
    post_to_qt_main([view = view_, fn = std::move(fn)] {
      if (view) fn(*view);
    });
    return Status::success();
  }
  if (!view_) return make_error("window is gone");
  fn(*view_);
  return Status::success();
}

Status QtWindow::show() {
  return on_view([](ShellView& view) { view.show(); });
}

Status QtWindow::hide() {
  return on_view([](ShellView& view) { view.hide(); });
}

Status QtWindow::unminimize() {
  return on_view([](ShellView& view) { view.setWindowState(view.windowState() & ~Qt::WindowMinimized); });
}

Status QtWindow::set_focus() {
  return on_view([](ShellView& view) {
    view.raise();
    view.activateWindow();
  });
}

Status QtWindow::set_focusable(bool focusable) {
  return on_view([focusable, loan = focus_loan_](ShellView& view) {
    focusable ? loan->take(view) : loan->give_back(view);
  });
}

Status QtWindow::set_clicks(std::optional<std::vector<Rect>> screen_rects) {
  if (!on_qt_main_thread()) {
    std::shared_ptr<SharedInputRegion> region;
    {
      std::lock_guard lock(region_->mutex);
      region = region_->region;
    }
    if (region && region->set_from_any_thread(screen_rects)) return Status::success();
  }
  return on_view([handle = region_, screen_rects = std::move(screen_rects)](ShellView& view) mutable {
    InputRegion& region = InputRegion::of(view);
    screen_rects ? region.take_clicks_in(std::move(*screen_rects)) : region.take_clicks_everywhere();
    std::lock_guard lock(handle->mutex);
    handle->region = region.shared();
  });
}

Status QtWindow::set_ignore_cursor_events(bool ignore) {
  return set_clicks(ignore ? std::optional<std::vector<Rect>>(std::vector<Rect>{}) : std::nullopt);
}

Status QtWindow::set_input_region(std::vector<Rect> screen_rects) { return set_clicks(std::move(screen_rects)); }

Status QtWindow::minimize() {
  return on_view([](ShellView& view) { view.showMinimized(); });
}

Status QtWindow::toggle_maximize() {
  return on_view([](ShellView& view) { view.isMaximized() ? view.showNormal() : view.showMaximized(); });
}

Status QtWindow::set_always_on_top(bool on_top) {
  return on_view([on_top](ShellView& view) { set_window_flag(view, Qt::WindowStaysOnTopHint, on_top); });
}

namespace {

// Qt places and sizes widgets in logical pixels.
int logical(double value, PixelUnits units, const ShellView& view) {
  return qRound(units == PixelUnits::Physical ? value / view.devicePixelRatioF() : value);
}

}  // namespace

Status QtWindow::set_position(double x, double y, PixelUnits units) {
  return on_view([x, y, units](ShellView& view) { view.move(logical(x, units, view), logical(y, units, view)); });
}

Status QtWindow::set_size(double width, double height, PixelUnits units) {
  return on_view([width, height, units](ShellView& view) {
    QSize size(logical(width, units, view), logical(height, units, view));
    // A window the member cannot resize is held at a fixed size, which a plain resize cannot change.
    if (view.minimumSize() == view.maximumSize()) {
      view.setFixedSize(size);
    } else {
      view.resize(size);
    }
  });
}

Status QtWindow::start_dragging() {
  return on_view([](ShellView& view) {
    if (QWindow* window = view.windowHandle()) window->startSystemMove();
  });
}

Expected<CursorPosition> QtWindow::cursor_position() {
  Expected<CursorPosition> result = make_error("cursor position: the window is gone");
  auto read = [this, &result] {
    if (!view_) return;
    QScreen* screen = view_->screen();
    double scale = screen ? screen->devicePixelRatio() : 1.0;
    QPoint position = QCursor::pos();
    result = CursorPosition{position.x() * scale, position.y() * scale};
  };
  on_main_and_wait(read);
  return result;
}

Expected<WindowState> QtWindow::state() {
  Expected<WindowState> result = make_error("window state: the window is gone");
  auto read = [this, &result] {
    if (!view_) return;
    // The normal geometry, so a maximised window comes back to its own size.
    QRect normal = view_->isMaximized() || view_->isFullScreen() ? view_->normalGeometry() : view_->geometry();
    auto rect = [](const QRect& r) {
      return Rect{double(r.x()), double(r.y()), double(r.width()), double(r.height())};
    };
    WindowState state;
    state.x = normal.x();
    state.y = normal.y();
    state.width = normal.width();
    state.height = normal.height();
    state.maximized = view_->isMaximized();
    state.visible = view_->isVisible();
    state.decorated = !(view_->windowFlags() & Qt::FramelessWindowHint);
    state.fullscreen = view_->isFullScreen();
    state.minimized = view_->isMinimized();
    state.focused = view_->isActiveWindow();
    state.always_on_top = bool(view_->windowFlags() & Qt::WindowStaysOnTopHint);
    state.resizable = view_->minimumSize() != view_->maximumSize();
    state.title = view_->windowTitle().toStdString();
    state.scale_factor = view_->devicePixelRatioF();
    state.inner = rect(view_->geometry());
    state.outer = rect(view_->frameGeometry());
    result = state;
  };
  on_main_and_wait(read);
  return result;
}

Status QtWindow::run_on_webview(std::function<void(WebView&)> fn) {
  return on_view([fn = std::move(fn), permissions = permissions_](ShellView& view) {
    QtWebView web_view(&view, permissions);
    fn(web_view);
  });
}

void QtWindow::destroy() {
  on_view([](ShellView& view) {
    view.on_close_requested = nullptr;
    view.on_focus_changed = nullptr;
    view.hide();
    view.deleteLater();
  });
}

}  // namespace nimbra
