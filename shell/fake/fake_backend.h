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
  Status set_ignore_cursor_events(bool ignore) override;
  Expected<CursorPosition> cursor_position() override;
  Expected<WindowState> state() override;
  Status run_on_webview(std::function<void(WebView&)> fn) override;
  void destroy() override;

  // Test controls and readings.
  void minimize();
  void move_to(double x, double y);
  // The page asks for a permission; answers what the host decided.
  PermissionAnswer request_permission(Permission permission);
  void set_cursor(std::optional<CursorPosition> position);
  bool visible() const;
  bool minimized() const;
  bool focused() const;
  bool ignores_cursor() const;
  bool destroyed() const;
  std::vector<std::string> calls() const;
  const WindowOptions& options() const { return options_; }

 private:
  Status record(const std::string& call);

  WindowOptions options_;
  mutable std::mutex mutex_;
  bool visible_;
  bool minimized_ = false;
  double x_;
  double y_;
  bool focused_;
  bool ignores_cursor_;
  bool destroyed_ = false;
  std::optional<CursorPosition> cursor_;
  PermissionHandler permission_handler_;
  std::vector<std::string> calls_;
};

struct FakeEvent {
  std::string name;
  Json payload;
};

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

  // A page of window `label` calls a command. The answer arrives through the
  // future, now or when a task answers.
  std::future<Answer> invoke(const std::string& label, const std::string& name, RequestBody body,
                             std::vector<Header> headers = {});
  std::future<Answer> invoke_json(const std::string& label, const std::string& name, const Json& args);
  // The origin that the page of `label` has; the app origin unless changed.
  void set_page_origin(const std::string& label, std::string origin);
  // The user presses the window's close button.
  void request_close(const std::string& label);
  void load_page(const std::string& label, const std::string& url);
  // Runs what was posted to the main thread; answers how many ran.
  int pump();

  std::vector<FakeEvent> events_of(const std::string& label) const;
  std::shared_ptr<FakeWindow> window(const std::string& label) const;
  // Fails the next window creation with this text.
  void fail_next_window(std::string error);
  std::optional<int> exit_code() const;
  std::shared_ptr<AppCore> core() const;

 private:
  std::weak_ptr<AppCore> core_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> main_queue_;
  std::optional<int> exit_code_;
  std::map<std::string, std::shared_ptr<FakeWindow>> windows_;
  std::map<std::string, std::string> origins_;
  std::map<int, std::string> page_labels_;
  std::map<std::string, std::vector<FakeEvent>> events_;
  std::optional<std::string> next_window_error_;
};

}  // namespace nimbra
