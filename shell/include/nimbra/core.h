#pragma once

#include <cstdint>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "nimbra/app.h"
#include "nimbra/asset_scope.h"
#include "nimbra/byte_answers.h"
#include "nimbra/ipc_server.h"
#include "nimbra/page_document.h"

namespace nimbra {

// The backend-free heart of an application: windows by label, pages, the
// command router, the event bus, states and the task runtime. Backends call
// the handle_* functions on the main thread.
class AppCore : public std::enable_shared_from_this<AppCore> {
 public:
  struct Hooks {
    PageLoadHook page_load;
    SetupHook setup;
    WindowEventHandler window_event;
    CommandHandler invoke;
  };

  AppCore(Context context, std::shared_ptr<Backend> backend, Hooks hooks);
  // Ends the waits of the windows closing now.
  ~AppCore();

  // Called by backends.
  void handle_invoke(CommandRequest request);
  void handle_close_requested(const std::string& label);
  // The window manager gave the window the focus or took it away.
  void handle_focus_changed(const std::string& label, bool focused);
  void handle_page_load(const PageLoadEvent& event);
  // A page starts without a known origin: it hears no events and gets no
  // token until the backend reports that its document is of the app origin.
  int add_page(const std::string& label);
  void remove_page(int page_id);
  // What the backend sees of a page's top-level document (see
  // PageDocument): its address changed to a document of `origin`, a
  // navigation to `origin` was let start, its loading ended at `origin`. A
  // page that leaves the app origin loses its endpoint token at once.
  void set_page_origin(int page_id, const std::string& origin);
  void page_navigation_started(int page_id, const std::string& origin);
  void page_load_finished(int page_id, const std::string& origin);
  // The origin a call of the page is taken from.
  std::string page_origin(int page_id) const;
  // The document a call of the page is asked in, and whether its answer may
  // still be given to the page.
  std::uint64_t page_document(int page_id) const;
  bool page_takes_answer(int page_id, std::uint64_t asked_in) const;
  // Events reach a page only while its document is of the app origin.
  bool page_hears_events(int page_id) const;
  // A new endpoint token for the current document of a page of the app
  // origin; the page's previous token stops working.
  Expected<std::string> issue_page_token(int page_id);

  // Used by the handles.
  Expected<std::shared_ptr<Window>> create_window(const WindowOptions& options);
  std::shared_ptr<Window> get_window(const std::string& label) const;
  std::vector<std::string> window_labels() const;
  // Destroys the window at once, or, when its page holds its close, hides it
  // and destroys it once the page releases it (or the bound passes).
  void destroy_window(const std::string& label);
  // The page of window `label` has something to end before its window goes,
  // or, with false, has not (any more).
  void hold_close(const std::string& label, bool held);
  // The page of a closing window is done; nothing when it is not closing.
  void release_close(const std::string& label);
  // Ends the loop, once every closing window has gone.
  void exit(int code);
  Expected<std::shared_ptr<TrayIcon>> build_tray(TrayOptions options);
  std::shared_ptr<TrayIcon> tray_by_id(const std::string& id) const;
  Status emit_to_pages(const std::string* label, const std::string& name, const Json& payload);
  void run_on_main(std::function<void()> fn);
  bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

  void add_plugin(std::shared_ptr<Plugin> plugin);
  std::shared_ptr<Plugin> plugin(const std::string& name) const;
  const std::vector<std::shared_ptr<Plugin>>& plugins() const { return plugins_; }
  // Initialises the plug-ins, creates the configured windows, runs the setup hook.
  Status start();

  Backend& backend() { return *backend_; }
  const Context& context() const { return context_; }
  StateRegistry& states() { return states_; }
  AssetScope& asset_scope() { return asset_scope_; }
  // Raw answers of JSON commands, waiting for their page to fetch them.
  ByteAnswers& byte_answers() { return byte_answers_; }
  // The raw-body endpoint, started on first use.
  Expected<IpcServer*> ipc();
  TaskRuntime& runtime() { return runtime_; }
  std::vector<std::string>& registration_order() { return registration_order_; }

 private:
  // The end of a closing window's wait for its page, shared with the thread
  // that ends it at the bound.
  struct CloseWait {
    std::mutex mutex;
    std::condition_variable ended;
    bool over = false;
    void end();
  };

  struct Page {
    std::string label;
    PageDocument document;
    std::string token;
  };

  void dispatch_window_event(Window& window, WindowEvent& event);
  void finish_destroy(const std::string& label);
  // Takes the page's token out of the endpoint; with `mutex_` held.
  void revoke_token(Page& page);
  // Applies `change` to the page's document, and takes its token away once
  // it is not of the app origin.
  template <typename Change>
  void change_document(int page_id, Change change);

  Context context_;
  std::shared_ptr<Backend> backend_;
  Hooks hooks_;
  std::thread::id main_thread_;
  StateRegistry states_;
  TaskRuntime runtime_;
  AssetScope asset_scope_;
  ByteAnswers byte_answers_;
  std::mutex ipc_mutex_;
  std::unique_ptr<IpcServer> ipc_;
  std::vector<std::string> registration_order_;
  std::vector<std::shared_ptr<Plugin>> plugins_;

  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Window>> windows_;
  std::map<int, Page> pages_;
  std::map<std::string, std::shared_ptr<TrayIcon>> trays_;
  // Windows whose page holds their close, and those of them closing now.
  std::set<std::string> close_holders_;
  std::map<std::string, std::shared_ptr<CloseWait>> closing_;
  std::optional<int> exit_when_closed_;
  int next_page_id_ = 1;
};

}  // namespace nimbra
