#include "nimbra/window.h"

#include "nimbra/core.h"

namespace nimbra {

Window::Window(std::string label, std::shared_ptr<NativeWindow> native, std::weak_ptr<AppCore> core)
    : label_(std::move(label)), native_(std::move(native)), core_(std::move(core)) {}

template <class T, class F>
T Window::with_native(F fn) {
  if (destroyed_.load()) return make_error("window " + label_ + " is destroyed");
  return fn(*native_);
}

Status Window::show() {
  return with_native<Status>([](NativeWindow& w) { return w.show(); });
}
Status Window::hide() {
  return with_native<Status>([](NativeWindow& w) { return w.hide(); });
}
Status Window::unminimize() {
  return with_native<Status>([](NativeWindow& w) { return w.unminimize(); });
}
Status Window::set_focus() {
  return with_native<Status>([](NativeWindow& w) { return w.set_focus(); });
}

Status Window::set_ignore_cursor_events(bool ignore) {
  return with_native<Status>([ignore](NativeWindow& w) { return w.set_ignore_cursor_events(ignore); });
}

Expected<CursorPosition> Window::cursor_position() {
  return with_native<Expected<CursorPosition>>([](NativeWindow& w) { return w.cursor_position(); });
}

Expected<WindowState> Window::state() {
  return with_native<Expected<WindowState>>([](NativeWindow& w) { return w.state(); });
}

Status Window::run_on_webview(std::function<void(WebView&)> fn) {
  return with_native<Status>([&fn](NativeWindow& w) { return w.run_on_webview(std::move(fn)); });
}

Status Window::apply(const std::function<Status(NativeWindow&)>& fn) {
  return with_native<Status>([&fn](NativeWindow& w) { return fn(w); });
}

void Window::close() {
  if (auto core = core_.lock()) {
    core->run_on_main([core, label = label_] { core->handle_close_requested(label); });
  }
}

void Window::destroy() {
  if (auto core = core_.lock()) {
    core->run_on_main([core, label = label_] { core->destroy_window(label); });
  }
}

}  // namespace nimbra
