#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "nimbra/asset_scope.h"
#include "nimbra/backend.h"
#include "nimbra/command.h"
#include "nimbra/context.h"
#include "nimbra/events.h"
#include "nimbra/plugin.h"
#include "nimbra/result.h"
#include "nimbra/state_registry.h"
#include "nimbra/task_runtime.h"
#include "nimbra/tray.h"
#include "nimbra/window.h"

namespace nimbra {

class AppCore;
class HostApp;

using PageLoadHook = std::function<void(Window&, const PageLoadEvent&)>;
using SetupHook = std::function<Status(HostApp&)>;
using WindowEventHandler = std::function<void(HostApp&, Window&, WindowEvent&)>;
using RunEventHandler = std::function<void(HostApp&, const RunEvent&)>;

// The application handle. Cheap to copy, usable from any thread, and valid
// for the life of the application.
class HostApp {
 public:
  explicit HostApp(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

  std::shared_ptr<Window> get_window(const std::string& label) const;
  std::vector<std::string> window_labels() const;
  // The displays, the primary one first.
  std::vector<Monitor> monitors() const;
  // The display and system layer: opening URLs, file managers, dialogs.
  Backend& backend() const;
  // Creates a window at run time; on the main thread only.
  Expected<std::shared_ptr<Window>> create_window(const WindowOptions& options) const;

  // Builds a tray icon; on the main thread only. An id in use is refused.
  Expected<std::shared_ptr<TrayIcon>> build_tray(TrayOptions options) const;
  // The tray icon of that id, or null.
  std::shared_ptr<TrayIcon> tray_by_id(const std::string& id) const;

  StateRegistry& states() const;
  // The local folders that pages may load through the asset protocol.
  AssetScope& asset_scope() const;
  TaskRuntime& runtime() const;
  const Context& context() const;
  std::shared_ptr<Plugin> plugin(const std::string& name) const;

  // Sends an event to every page, or to the pages of one window label.
  Status emit_event(const std::string& name, const Json& payload) const;
  Status emit_event_to(const std::string& label, const std::string& name, const Json& payload) const;

  // The application's folder inside the user's configuration folder; the
  // config and data folders are one and the same.
  Expected<std::filesystem::path> app_config_dir() const;
  Expected<std::filesystem::path> app_data_dir() const;

  // Runs the function on the main thread: at once when called there,
  // otherwise soon through the event loop.
  void run_on_main(std::function<void()> fn) const;
  bool on_main_thread() const;

  // Ends the event loop with this exit code, once the windows closing now
  // have gone.
  void exit(int code) const;

  // Whether the page of window `label` holds the window's close: a closing
  // window so held is hidden, its pages hear kWindowClosingEvent, and it is
  // destroyed when released or after the context's bound.
  void hold_close(const std::string& label, bool held) const;
  void release_close(const std::string& label) const;

 private:
  std::shared_ptr<AppCore> core_;
};

// A built application, ready to run its event loop.
class App {
 public:
  explicit App(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}
  HostApp handle() const { return HostApp(core_); }
  // What was registered, in order: "plugin <name>" and "state <type>".
  const std::vector<std::string>& registration_order() const;
  // Runs the event loop; the handler sees Ready first and Exit last.
  int run(RunEventHandler on_run_event);

 private:
  std::shared_ptr<AppCore> core_;
};

// Assembles an application: plug-ins and managed states in the order given,
// and the hooks.
class Builder {
 public:
  Builder& plugin(std::shared_ptr<Plugin> plugin);

  template <class T>
  Builder& manage(std::shared_ptr<T> state) {
    steps_.push_back(
        Step{type_name(typeid(T)), nullptr, [state](StateRegistry& registry) { return registry.manage<T>(state); }});
    return *this;
  }

  Builder& on_page_load(PageLoadHook hook);
  Builder& setup(SetupHook hook);
  Builder& on_window_event(WindowEventHandler handler);
  Builder& invoke_handler(CommandHandler handler);

  // Registers everything, creates the configured windows and runs the setup
  // hook. Must be called on the thread that will run the event loop.
  Expected<App> build(Context context, std::shared_ptr<Backend> backend);

 private:
  struct Step {
    std::string name;
    std::shared_ptr<Plugin> plugin;
    std::function<bool(StateRegistry&)> register_state;
  };
  static std::string type_name(const std::type_info& type);

  std::vector<Step> steps_;
  PageLoadHook page_load_;
  SetupHook setup_;
  WindowEventHandler window_event_;
  CommandHandler invoke_;
};

}  // namespace nimbra
