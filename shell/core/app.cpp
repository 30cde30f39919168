#include "nimbra/app.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "nimbra/core.h"
#include "nimbra/paths.h"
#include "nimbra/resources_plugin.h"
#include "plugins/app_plugins.h"

namespace nimbra {

std::shared_ptr<Window> HostApp::get_window(const std::string& label) const { return core_->get_window(label); }

std::vector<std::string> HostApp::window_labels() const { return core_->window_labels(); }
std::vector<Monitor> HostApp::monitors() const { return core_->backend().monitors(); }
Backend& HostApp::backend() const { return core_->backend(); }

Expected<std::shared_ptr<Window>> HostApp::create_window(const WindowOptions& options) const {
  return core_->create_window(options);
}

Expected<std::shared_ptr<TrayIcon>> HostApp::build_tray(TrayOptions options) const {
  return core_->build_tray(std::move(options));
}
std::shared_ptr<TrayIcon> HostApp::tray_by_id(const std::string& id) const { return core_->tray_by_id(id); }

StateRegistry& HostApp::states() const { return core_->states(); }
AssetScope& HostApp::asset_scope() const { return core_->asset_scope(); }
TaskRuntime& HostApp::runtime() const { return core_->runtime(); }
const Context& HostApp::context() const { return core_->context(); }
std::shared_ptr<Plugin> HostApp::plugin(const std::string& name) const { return core_->plugin(name); }

Status HostApp::emit_event(const std::string& name, const Json& payload) const {
  return core_->emit_to_pages(nullptr, name, payload);
}

Status HostApp::emit_event_to(const std::string& label, const std::string& name, const Json& payload) const {
  return core_->emit_to_pages(&label, name, payload);
}

Expected<std::filesystem::path> HostApp::app_config_dir() const { return app_folder(core_->context().identifier); }
Expected<std::filesystem::path> HostApp::app_data_dir() const { return app_config_dir(); }

void HostApp::run_on_main(std::function<void()> fn) const { core_->run_on_main(std::move(fn)); }
bool HostApp::on_main_thread() const { return core_->on_main_thread(); }
void HostApp::exit(int code) const { core_->exit(code); }
void HostApp::hold_close(const std::string& label, bool held) const { core_->hold_close(label, held); }
void HostApp::release_close(const std::string& label) const { core_->release_close(label); }

const std::vector<std::string>& App::registration_order() const { return core_->registration_order(); }

int App::run(RunEventHandler on_run_event) {
  HostApp app(core_);
  if (on_run_event) on_run_event(app, RunEvent{RunEventKind::Ready});
  int code = core_->backend().run_loop();
  if (on_run_event) on_run_event(app, RunEvent{RunEventKind::Exit, code});
  // Windows, pages and the toolkit go before the plug-ins hear the end: a
  // restart starts the program over from there and must not race a live web
  // engine for its ports, profile and child processes.
  core_->backend().shut_down();
  for (const auto& plugin : core_->plugins()) plugin->loop_ended(app);
  return code;
}

Builder& Builder::plugin(std::shared_ptr<Plugin> plugin) {
  steps_.push_back(Step{plugin->name(), plugin, nullptr});
  return *this;
}

Builder& Builder::on_page_load(PageLoadHook hook) {
  page_load_ = std::move(hook);
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::on_window_event(WindowEventHandler handler) {
  window_event_ = std::move(handler);
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  invoke_ = std::move(handler);
  return *this;
}

std::string Builder::type_name(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                        &std::free);
  std::string name = status == 0 ? demangled.get() : type.name();
  auto scope = name.rfind("::");
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

Expected<App> Builder::build(Context context, std::shared_ptr<Backend> backend) {
  auto core = std::make_shared<AppCore>(std::move(context), backend,
                                        AppCore::Hooks{page_load_, setup_, window_event_, invoke_});
  backend->attach(core);
  for (std::shared_ptr<Plugin> built_in : std::initializer_list<std::shared_ptr<Plugin>>{
           std::make_shared<EventPlugin>(), std::make_shared<AppInfoPlugin>(), std::make_shared<PathPlugin>(),
           std::make_shared<WindowPlugin>(), std::make_shared<WebviewPlugin>(), std::make_shared<ResourcesPlugin>()}) {
    core->add_plugin(built_in);
  }
  for (const auto& step : steps_) {
    if (step.plugin) {
      if (core->plugin(step.name)) return make_error("plug-in " + step.name + " is registered twice");
      core->add_plugin(step.plugin);
      core->registration_order().push_back("plugin " + step.name);
    } else {
      if (!step.register_state(core->states())) return make_error("state " + step.name + " is managed twice");
      core->registration_order().push_back("state " + step.name);
    }
  }
  if (Status started = core->start(); !started) return make_error(started.error());
  return App(core);
}

}  // namespace nimbra
