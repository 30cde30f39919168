#pragma once

#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "nimbra/backend.h"
#include "nimbra/command.h"
#include "nimbra/context.h"

namespace nimbra {

// One window of the fake backend: its flags and the calls made on it.
class FakeWindow : public NativeWindow {
 public:
  explicit FakeWindow(WindowOptions options);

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

  // Test controls and readings.
  void move_to(double x, double y);
  // The window now shows on a screen of this scale factor.
  void set_scale_factor(double scale);
  void set_focused(bool focused);
  // The page asks for a permission; answers what the host decided.
  PermissionAnswer request_permission(Permission permission, const std::string& origin = kAppOrigin);
  bool shortcuts_off() const;
  void set_cursor(std::optional<CursorPosition> position);
  bool visible() const;
  bool minimized() const;
  bool focused() const;
  bool ignores_cursor() const;
  // The rectangles of the last set_input_region; none after
  // set_ignore_cursor_events or before any region.
  std::optional<std::vector<Rect>> input_region() const;
  bool destroyed() const;
  std::vector<std::string> calls() const;
  const WindowOptions& options() const { return options_; }

 private:
  // Records the call and, unless the window is destroyed, applies the change.
  Status change(const std::string& call, const std::function<void(WindowState&)>& apply);

  WindowOptions options_;
  mutable std::mutex mutex_;
  WindowState state_;
  bool ignores_cursor_;
  std::optional<std::vector<Rect>> input_region_;
  bool destroyed_ = false;
  std::optional<CursorPosition> cursor_;
  PermissionHandler permission_handler_;
  bool shortcuts_off_ = false;
  std::vector<std::string> calls_;
};

// One tray icon of the fake backend: its texts, and the member's clicks.
class FakeTray : public NativeTray {
 public:
  FakeTray(TrayOptions options, const bool& tray_host, std::weak_ptr<AppCore> core);

  Status set_tooltip(const std::string& text) override;
  Status set_item_text(const std::string& item_id, const std::string& text) override;
  bool in_tray() const override { return tray_host_; }

  // Test controls and readings.
  void click(TrayIconEvent event);
  void pick(const std::string& item_id);
  const TrayOptions& options() const { return options_; }

 private:
  TrayOptions options_;
  const bool& tray_host_;
  std::weak_ptr<AppCore> core_;
};

struct FakeEvent {
  std::string name;
  Json payload;
};

// A context for tests: this identifier and one window, "main".
Context one_window_context(const std::string& identifier);

// An in-memory backend without a display: windows are records, pages are
// event logs, and the main thread is whoever calls pump() or run_loop().
class FakeBackend : public Backend {
 public:
  void attach(std::weak_ptr<AppCore> core) override;
  Expected<std::shared_ptr<NativeWindow>> create_window(const WindowOptions& options) override;
  void post_to_main(std::function<void()> fn) override;
  int run_loop() override;
  void exit_loop(int code) override;
  void deliver_event(int page_id, const std::string& name, const Json& payload) override;
  std::vector<Monitor> monitors() override;
  Status open_url(const std::string& url) override;
  Status reveal_path(const std::filesystem::path& path) override;
  void show_dialog(const DialogRequest& request, std::function<void(DialogAnswer)> done) override;
  Expected<std::shared_ptr<NativeTray>> create_tray(const TrayOptions& options) override;
  // Nothing outlives the loop here.
  void shut_down() override {}

  // What the system was asked to open or reveal, and the dialogs shown.
  std::vector<std::string> opened() const;
  std::vector<DialogRequest> dialogs() const;
  // The member's answer to the next dialog; without one they cancel.
  void answer_next_dialog(DialogAnswer answer);
  // From now on the dialogs shown stay open, as a member leaves them, until
  // close_open_dialogs cancels every one of them.
  void keep_dialogs_open();
  void close_open_dialogs();

  // A page of window `label` calls a command. The answer arrives through the
  // future, now or when a task answers.
  std::future<Answer> invoke(const std::string& label, const std::string& name, RequestBody body,
                             std::vector<Header> headers = {});
  std::future<Answer> invoke_json(const std::string& label, const std::string& name, const Json& args);
  // The page of `label` now holds a document of `origin`; the app origin
  // unless changed.
  void set_page_origin(const std::string& label, const std::string& origin);
  // A top-level navigation of the page of `label` to `origin` starts.
  void start_navigation(const std::string& label, const std::string& origin);
  // The page of `label` asks for its endpoint token.
  Expected<std::string> page_token(const std::string& label);
  // The user presses the window's close button.
  void request_close(const std::string& label);
  // The window manager gives the window the focus or takes it away.
  void change_focus(const std::string& label, bool focused);
  void load_page(const std::string& label, const std::string& url);
  // Runs what was posted to the main thread; answers how many ran.
  int pump();
  // Pumps until the answer is there, at most 5 s.
  Answer wait(std::future<Answer> answer);

  std::vector<FakeEvent> events_of(const std::string& label) const;
  std::shared_ptr<FakeWindow> window(const std::string& label) const;
  // Fails the next window creation with this text.
  void fail_next_window(std::string error);
  std::optional<int> exit_code() const;
  // Fails the next tray creation with this text.
  void fail_next_tray(std::string error);
  // Whether the desktop has a tray for icons to sit in; it has by default.
  void set_tray_host(bool present) { tray_host_ = present; }
  // The trays created, oldest first.
  std::vector<std::shared_ptr<FakeTray>> trays() const;
  std::shared_ptr<AppCore> core() const;

 private:
  // The newest page of the window `label`.
  std::optional<int> page_of(const std::string& label) const;

  std::weak_ptr<AppCore> core_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> main_queue_;
  std::optional<int> exit_code_;
  std::map<std::string, std::shared_ptr<FakeWindow>> windows_;
  std::map<int, std::string> page_labels_;
  std::map<std::string, std::vector<FakeEvent>> events_;
  std::optional<std::string> next_window_error_;
  std::optional<std::string> next_tray_error_;
  bool tray_host_ = true;
  std::vector<std::shared_ptr<FakeTray>> trays_;
  std::vector<std::string> opened_;
  std::vector<DialogRequest> dialogs_;
  std::deque<DialogAnswer> dialog_answers_;
  bool keep_dialogs_open_ = false;
  std::vector<std::function<void(DialogAnswer)>> open_dialogs_;
};

}  // namespace nimbra
