#include "fake_backend.h"

#include <chrono>

#include "nimbra/core.h"

namespace nimbra {

namespace {

class FakeWebView : public WebView {
 public:
  FakeWebView(std::string url, PermissionHandler& handler, bool& shortcuts_off)
      : url_(std::move(url)), handler_(handler), shortcuts_off_(shortcuts_off) {}
  std::string url() const override { return url_; }
  void on_permission_requested(PermissionHandler handler) override { handler_ = std::move(handler); }
  void disable_browser_shortcuts() override { shortcuts_off_ = true; }

 private:
  std::string url_;
  PermissionHandler& handler_;
  bool& shortcuts_off_;
};

}  // namespace

FakeWindow::FakeWindow(WindowOptions options) : options_(std::move(options)) {
  state_.x = options_.x.value_or(0);
  state_.y = options_.y.value_or(0);
  state_.width = options_.width;
  state_.height = options_.height;
  state_.maximized = options_.maximized;
  state_.visible = options_.visible;
  state_.decorated = options_.decorations;
  state_.fullscreen = options_.fullscreen;
  state_.focused = options_.visible && options_.focus;
  state_.always_on_top = options_.always_on_top;
  state_.resizable = options_.resizable;
  state_.title = options_.title;
  ignores_cursor_ = options_.ignore_cursor_events;
}

Status FakeWindow::change(const std::string& call, const std::function<void(WindowState&)>& apply) {
  std::lock_guard lock(mutex_);
  calls_.push_back(call);
  if (destroyed_) return make_error("window " + options_.label + " is destroyed");
  apply(state_);
  return Status::success();
}

Status FakeWindow::show() {
  return change("show", [](WindowState& s) { s.visible = true; });
}

Status FakeWindow::hide() {
  return change("hide", [](WindowState& s) { s.visible = s.focused = false; });
}

Status FakeWindow::unminimize() {
  return change("unminimize", [](WindowState& s) { s.minimized = false; });
}

Status FakeWindow::set_focus() {
  return change("set_focus", [](WindowState& s) { s.focused = true; });
}

Status FakeWindow::set_focusable(bool focusable) {
  return change(focusable ? "take_focus" : "give_back_focus", [focusable](WindowState& s) { s.focused = focusable; });
}

Status FakeWindow::set_ignore_cursor_events(bool ignore) {
  return change(ignore ? "ignore_cursor_events" : "accept_cursor_events", [this, ignore](WindowState&) {
    ignores_cursor_ = ignore;
    input_region_.reset();
  });
}

Status FakeWindow::set_input_region(std::vector<Rect> screen_rects) {
  return change("set_input_region", [this, &screen_rects](WindowState&) {
    ignores_cursor_ = false;
    input_region_ = std::move(screen_rects);
  });
}

Status FakeWindow::minimize() {
  return change("minimize", [](WindowState& s) { s.minimized = true, s.focused = false; });
}

Status FakeWindow::toggle_maximize() {
  return change("toggle_maximize", [](WindowState& s) { s.maximized = !s.maximized; });
}

Status FakeWindow::set_always_on_top(bool on_top) {
  return change("set_always_on_top", [on_top](WindowState& s) { s.always_on_top = on_top; });
}

namespace {

// The fake window's geometry is kept in logical pixels, as a backend's is.
double logical(double value, PixelUnits units, const WindowState& state) {
  return units == PixelUnits::Physical ? value / state.scale_factor : value;
}

}  // namespace

Status FakeWindow::set_position(double x, double y, PixelUnits units) {
  return change("set_position",
                [x, y, units](WindowState& s) { s.x = logical(x, units, s), s.y = logical(y, units, s); });
}

Status FakeWindow::set_size(double width, double height, PixelUnits units) {
  return change("set_size", [width, height, units](WindowState& s) {
    s.width = logical(width, units, s), s.height = logical(height, units, s);
  });
}

void FakeWindow::set_scale_factor(double scale) {
  std::lock_guard lock(mutex_);
  state_.scale_factor = scale;
}

Status FakeWindow::start_dragging() {
  return change("start_dragging", [](WindowState&) {});
}

Expected<CursorPosition> FakeWindow::cursor_position() {
  std::lock_guard lock(mutex_);
  if (!cursor_) return make_error("cursor position: not available");
  return *cursor_;
}

Status FakeWindow::run_on_webview(std::function<void(WebView&)> fn) {
  FakeWebView view(options_.url, permission_handler_, shortcuts_off_);
  if (Status status = change("run_on_webview", [](WindowState&) {}); !status) return status;
  fn(view);
  return Status::success();
}

void FakeWindow::destroy() {
  std::lock_guard lock(mutex_);
  calls_.push_back("destroy");
  destroyed_ = true;
  state_.visible = state_.focused = false;
}

PermissionAnswer FakeWindow::request_permission(Permission permission, const std::string& origin) {
  return permission_handler_ ? permission_handler_(permission, origin) : PermissionAnswer::Default;
}

bool FakeWindow::shortcuts_off() const {
  std::lock_guard lock(mutex_);
  return shortcuts_off_;
}

Expected<WindowState> FakeWindow::state() {
  std::lock_guard lock(mutex_);
  WindowState state = state_;
  state.inner = state.outer = Rect{state.x, state.y, state.width, state.height};
  return state;
}

void FakeWindow::move_to(double x, double y) {
  std::lock_guard lock(mutex_);
  state_.x = x;
  state_.y = y;
}

void FakeWindow::set_focused(bool focused) {
  std::lock_guard lock(mutex_);
  state_.focused = focused;
}

void FakeWindow::set_cursor(std::optional<CursorPosition> position) {
  std::lock_guard lock(mutex_);
  cursor_ = position;
}

bool FakeWindow::visible() const {
  std::lock_guard lock(mutex_);
  return state_.visible;
}

bool FakeWindow::minimized() const {
  std::lock_guard lock(mutex_);
  return state_.minimized;
}

bool FakeWindow::focused() const {
  std::lock_guard lock(mutex_);
  return state_.focused;
}

bool FakeWindow::ignores_cursor() const {
  std::lock_guard lock(mutex_);
  return ignores_cursor_;
}

bool FakeWindow::destroyed() const {
  std::lock_guard lock(mutex_);
  return destroyed_;
}

std::optional<std::vector<Rect>> FakeWindow::input_region() const {
  std::lock_guard lock(mutex_);
  return input_region_;
}

std::vector<std::string> FakeWindow::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

FakeTray::FakeTray(TrayOptions options, const bool& tray_host, std::weak_ptr<AppCore> core)
    : options_(std::move(options)), tray_host_(tray_host), core_(std::move(core)) {}

Status FakeTray::set_tooltip(const std::string& text) {
  options_.tooltip = text;
  return Status::success();
}

Status FakeTray::set_item_text(const std::string& item_id, const std::string& text) {
  for (TrayMenuEntry& entry : options_.menu) {
    if (!entry.is_separator() && entry.id == item_id) {
      entry.text = text;
      return Status::success();
    }
  }
  return make_error("no menu item " + item_id);
}

void FakeTray::click(TrayIconEvent event) {
  HostApp app(core_.lock());
  if (options_.on_icon_event) options_.on_icon_event(app, event);
}

void FakeTray::pick(const std::string& item_id) {
  HostApp app(core_.lock());
  if (options_.on_menu_event) options_.on_menu_event(app, item_id);
}

Expected<std::shared_ptr<NativeTray>> FakeBackend::create_tray(const TrayOptions& options) {
  std::lock_guard lock(mutex_);
  if (next_tray_error_) {
    std::string error = *next_tray_error_;
    next_tray_error_.reset();
    return make_error(error);
  }
  auto tray = std::make_shared<FakeTray>(options, tray_host_, core_);
  trays_.push_back(tray);
  return std::shared_ptr<NativeTray>(tray);
}

void FakeBackend::fail_next_tray(std::string error) {
  std::lock_guard lock(mutex_);
  next_tray_error_ = std::move(error);
}

std::vector<std::shared_ptr<FakeTray>> FakeBackend::trays() const {
  std::lock_guard lock(mutex_);
  return trays_;
}

void FakeBackend::attach(std::weak_ptr<AppCore> core) { core_ = std::move(core); }

std::vector<Monitor> FakeBackend::monitors() { return {Monitor{"fake-0", Rect{0, 0, 1920, 1080}, 1}}; }

Status FakeBackend::open_url(const std::string& url) {
  std::lock_guard lock(mutex_);
  opened_.push_back(url);
  return Status::success();
}

Status FakeBackend::reveal_path(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  opened_.push_back("reveal " + path.string());
  return Status::success();
}

void FakeBackend::show_dialog(const DialogRequest& request, std::function<void(DialogAnswer)> done) {
  DialogAnswer answer;
  {
    std::lock_guard lock(mutex_);
    dialogs_.push_back(request);
    if (keep_dialogs_open_) return open_dialogs_.push_back(std::move(done));
    if (!dialog_answers_.empty()) {
      answer = dialog_answers_.front();
      dialog_answers_.pop_front();
    }
  }
  post_to_main([done = std::move(done), answer] { done(answer); });
}

std::vector<std::string> FakeBackend::opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

std::vector<DialogRequest> FakeBackend::dialogs() const {
  std::lock_guard lock(mutex_);
  return dialogs_;
}

void FakeBackend::keep_dialogs_open() {
  std::lock_guard lock(mutex_);
  keep_dialogs_open_ = true;
}

void FakeBackend::close_open_dialogs() {
  std::vector<std::function<void(DialogAnswer)>> closing;
  {
    std::lock_guard lock(mutex_);
    closing.swap(open_dialogs_);
  }
  for (auto& done : closing) post_to_main([done = std::move(done)] { done(DialogAnswer{}); });
}

void FakeBackend::answer_next_dialog(DialogAnswer answer) {
  std::lock_guard lock(mutex_);
  dialog_answers_.push_back(std::move(answer));
}

std::shared_ptr<AppCore> FakeBackend::core() const { return core_.lock(); }

Expected<std::shared_ptr<NativeWindow>> FakeBackend::create_window(const WindowOptions& options) {
  std::lock_guard lock(mutex_);
  if (next_window_error_) {
    std::string error = *next_window_error_;
    next_window_error_.reset();
    return make_error(error);
  }
  auto window = std::make_shared<FakeWindow>(options);
  windows_[options.label] = window;
  events_[options.label].clear();
  if (auto app = core()) {
    int page = app->add_page(options.label);
    page_labels_[page] = options.label;
    app->set_page_origin(page, kAppOrigin);
  }
  return std::shared_ptr<NativeWindow>(window);
}

void FakeBackend::post_to_main(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  main_queue_.push_back(std::move(fn));
  wake_.notify_all();
}

Context one_window_context(const std::string& identifier) {
  Context context;
  context.identifier = identifier;
  WindowOptions main;
  main.label = "main";
  context.windows.push_back(main);
  return context;
}

Answer FakeBackend::wait(std::future<Answer> answer) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
         std::chrono::steady_clock::now() < deadline) {
    pump();
  }
  return answer.get();
}

int FakeBackend::pump() {
  int ran = 0;
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard lock(mutex_);
      if (main_queue_.empty()) return ran;
      fn = std::move(main_queue_.front());
      main_queue_.pop_front();
    }
    fn();
    ++ran;
  }
}

int FakeBackend::run_loop() {
  for (;;) {
    pump();
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] { return exit_code_.has_value() || !main_queue_.empty(); });
    if (exit_code_ && main_queue_.empty()) return *exit_code_;
  }
}

void FakeBackend::exit_loop(int code) {
  std::lock_guard lock(mutex_);
  if (!exit_code_) exit_code_ = code;
  wake_.notify_all();
}

std::optional<int> FakeBackend::exit_code() const {
  std::lock_guard lock(mutex_);
  return exit_code_;
}

void FakeBackend::deliver_event(int page_id, const std::string& name, const Json& payload) {
  std::lock_guard lock(mutex_);
  auto label = page_labels_.find(page_id);
  if (label != page_labels_.end()) events_[label->second].push_back(FakeEvent{name, payload});
}

std::future<Answer> FakeBackend::invoke(const std::string& label, const std::string& name, RequestBody body,
                                        std::vector<Header> headers) {
  auto answer = std::make_shared<std::promise<Answer>>();
  auto result = answer->get_future();
  // As the real backend does, the call is taken from the origin the core has for the page.
  std::string origin = kAppOrigin;
  std::optional<int> page = page_of(label);
  if (auto app = core(); app && page) origin = app->page_origin(*page);
  CommandRequest request{name, label, origin, std::move(body), std::move(headers), Reply(name, [answer](Answer a) {
                           answer->set_value(std::move(a));
                         })};
  if (auto app = core()) app->handle_invoke(std::move(request));
  return result;
}

std::future<Answer> FakeBackend::invoke_json(const std::string& label, const std::string& name, const Json& args) {
  return invoke(label, name, JsonBody{args.dump()});
}

void FakeBackend::set_page_origin(const std::string& label, const std::string& origin) {
  std::optional<int> page = page_of(label);
  if (auto app = core(); app && page) app->set_page_origin(*page, origin);
}

void FakeBackend::start_navigation(const std::string& label, const std::string& origin) {
  std::optional<int> page = page_of(label);
  if (auto app = core(); app && page) app->page_navigation_started(*page, origin);
}

std::optional<int> FakeBackend::page_of(const std::string& label) const {
  std::lock_guard lock(mutex_);
  std::optional<int> page;
  for (const auto& [id, page_label] : page_labels_) {
    if (page_label == label) page = id;
  }
  return page;
}

Expected<std::string> FakeBackend::page_token(const std::string& label) {
  std::optional<int> page = page_of(label);
  auto app = core();
  if (!page || !app) return make_error("no page for " + label);
  return app->issue_page_token(*page);
}

void FakeBackend::request_close(const std::string& label) {
  if (auto app = core()) app->handle_close_requested(label);
}

void FakeBackend::change_focus(const std::string& label, bool focused) {
  if (auto found = window(label)) found->set_focused(focused);
  if (auto app = core()) app->handle_focus_changed(label, focused);
}

void FakeBackend::load_page(const std::string& label, const std::string& url) {
  auto app = core();
  if (!app) return;
  app->handle_page_load(PageLoadEvent{label, url, PageLoadPhase::Started});
  app->handle_page_load(PageLoadEvent{label, url, PageLoadPhase::Finished});
}

std::vector<FakeEvent> FakeBackend::events_of(const std::string& label) const {
  std::lock_guard lock(mutex_);
  auto found = events_.find(label);
  return found == events_.end() ? std::vector<FakeEvent>{} : found->second;
}

std::shared_ptr<FakeWindow> FakeBackend::window(const std::string& label) const {
  std::lock_guard lock(mutex_);
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second;
}

void FakeBackend::fail_next_window(std::string error) {
  std::lock_guard lock(mutex_);
  next_window_error_ = std::move(error);
}

}  // namespace nimbra
