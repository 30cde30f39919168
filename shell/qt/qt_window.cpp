#include "qt_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QScreen>
#include <QThread>
#include <QWebEnginePage>
#include <QWindow>

namespace nimbra {

namespace {

bool on_main_thread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Runs `fn` on the main thread and waits for it.
void on_main_and_wait(const std::function<void()>& fn) {
  if (on_main_thread()) {
    fn();
  } else {
    QMetaObject::invokeMethod(QCoreApplication::instance(), fn, Qt::BlockingQueuedConnection);
  }
}

class QtWebView : public WebView {
 public:
  QtWebView(QWebEnginePage* page, std::shared_ptr<PermissionHandler> permissions)
      : page_(page), permissions_(std::move(permissions)) {}
  std::string url() const override { return page_->url().toString().toStdString(); }
  void on_permission_requested(PermissionHandler handler) override { *permissions_ = std::move(handler); }

 private:
  QWebEnginePage* page_;
  std::shared_ptr<PermissionHandler> permissions_;
};

}  // namespace

void ShellView::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (on_close_requested) on_close_requested();
}

QtWindow::QtWindow(ShellView* view, std::shared_ptr<PermissionHandler> permissions)
    : view_(view), permissions_(std::move(permissions)) {}

Status QtWindow::on_view(std::function<void(ShellView&)> fn) {
  if (!on_main_thread()) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [view = view_, fn = std::move(fn)] {
          if (view) fn(*view);
        },
        Qt::QueuedConnection);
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

Status QtWindow::set_ignore_cursor_events(bool ignore) {
  return on_view([ignore](ShellView& view) {
    // On the native window, so a visible window is not hidden and re-created.
    if (QWindow* window = view.windowHandle()) {
      window->setFlag(Qt::WindowTransparentForInput, ignore);
    } else {
      view.setWindowFlag(Qt::WindowTransparentForInput, ignore);
    }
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
    result = WindowState{double(normal.x()),
                         double(normal.y()),
                         double(normal.width()),
                         double(normal.height()),
                         view_->isMaximized(),
                         view_->isVisible(),
                         !(view_->windowFlags() & Qt::FramelessWindowHint),
                         view_->isFullScreen()};
  };
  on_main_and_wait(read);
  return result;
}

Status QtWindow::run_on_webview(std::function<void(WebView&)> fn) {
  return on_view([fn = std::move(fn), permissions = permissions_](ShellView& view) {
    QtWebView web_view(view.page(), permissions);
    fn(web_view);
  });
}

void QtWindow::destroy() {
  on_view([](ShellView& view) {
    view.on_close_requested = nullptr;
    view.hide();
    view.deleteLater();
  });
}

}  // namespace nimbra
