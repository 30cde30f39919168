#include <cstdio>
#include <exception>

#include "nimbra/core.h"

namespace nimbra {

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

std::string invalid_event_name_text(const std::string& name) {
  return "invalid event name " + name + ": only letters, digits, \"-\", \"/\", \":\" and \"_\" are allowed";
}

}  // namespace

AppCore::AppCore(Context context, std::shared_ptr<Backend> backend, Hooks hooks)
    : context_(std::move(context)),
      backend_(std::move(backend)),
      hooks_(std::move(hooks)),
      main_thread_(std::this_thread::get_id()) {}

AppCore::~AppCore() {
  for (auto& [label, wait] : closing_) wait->end();
}

void AppCore::handle_invoke(CommandRequest request) {
  // Only pages of our own origin may reach the host; another origin loaded in
  // a window (a link that navigated away) gets a rejection for every call.
  if (request.origin != kAppOrigin) {
    request.reply.reject("command " + request.name + " is not allowed from origin " + request.origin);
    return;
  }
  try {
    std::string_view name = request.name;
    if (name.substr(0, kPluginPrefix.size()) == kPluginPrefix) {
      auto bar = name.find('|');
      if (!context_.capability.allows(request.window_label, request.name)) {
        request.reply.reject(request.name + " not allowed on window \"" + request.window_label + "\"");
        return;
      }
      if (bar != std::string_view::npos) {
        auto plugin_name = std::string(name.substr(kPluginPrefix.size(), bar - kPluginPrefix.size()));
        HostApp app(shared_from_this());
        if (auto found = plugin(plugin_name); found && found->handle(app, std::string(name.substr(bar + 1)), request))
          return;
      }
    } else if (HostApp app(shared_from_this()); hooks_.invoke && hooks_.invoke(app, request)) {
      return;
    }
    request.reply.reject(command_not_found_text(request.name));
  } catch (const std::exception& error) {
    request.reply.reject(command_failed_text(request.name, error.what()));
  }
}

void AppCore::dispatch_window_event(Window& window, WindowEvent& event) {
  HostApp app(shared_from_this());
  if (hooks_.window_event) hooks_.window_event(app, window, event);
}

void AppCore::handle_close_requested(const std::string& label) {
  auto window = get_window(label);
  if (!window) return;
  WindowEvent event(WindowEventKind::CloseRequested);
  dispatch_window_event(*window, event);
  if (!event.close_prevented()) destroy_window(label);
}

void AppCore::handle_focus_changed(const std::string& label, bool focused) {
  // Only the window's own pages hear it: a page asks about its own window.
  if (get_window(label)) emit_to_pages(&label, kFocusChangedEvent, focused);
}

void AppCore::destroy_window(const std::string& label) {
  std::shared_ptr<Window> leaving;
  bool held = false;
  std::shared_ptr<CloseWait> wait;
  {
    std::lock_guard lock(mutex_);
    auto found = windows_.find(label);
    if (found == windows_.end() || closing_.count(label)) return;
    leaving = found->second;
    held = close_holders_.count(label) > 0;
    if (held) {
      wait = std::make_shared<CloseWait>();
      closing_[label] = wait;
    }
  }
  HostApp app(shared_from_this());
  for (const auto& plugin : plugins_) plugin->window_leaving(app, *leaving);
  if (!held) return finish_destroy(label);
  std::shared_ptr<Window> window = std::move(leaving);
  // The member sees the window go now; its page ends what it holds meanwhile.
  window->native_->hide();
  emit_to_pages(&label, kWindowClosingEvent, nullptr);
  runtime_.spawn_blocking([core = weak_from_this(), wait, label, bound = context_.close_hold_bound] {
    {
      std::unique_lock lock(wait->mutex);
      if (wait->ended.wait_for(lock, bound, [&] { return wait->over; })) return;
    }
    if (auto alive = core.lock()) alive->run_on_main([alive, label] { alive->release_close(label); });
  });
}

void AppCore::CloseWait::end() {
  {
    std::lock_guard lock(mutex);
    over = true;
  }
  ended.notify_all();
}

void AppCore::hold_close(const std::string& label, bool held) {
  std::lock_guard lock(mutex_);
  if (!windows_.count(label)) return;
  if (held) {
    close_holders_.insert(label);
  } else {
    close_holders_.erase(label);
  }
}

void AppCore::release_close(const std::string& label) {
  {
    std::lock_guard lock(mutex_);
    if (!closing_.count(label)) return;
  }
  finish_destroy(label);
}

void AppCore::exit(int code) {
  {
    std::lock_guard lock(mutex_);
    if (!closing_.empty()) {
      exit_when_closed_ = code;
      return;
    }
  }
  backend_->exit_loop(code);
}

void AppCore::finish_destroy(const std::string& label) {
  std::shared_ptr<Window> window;
  {
    std::lock_guard lock(mutex_);
    auto found = windows_.find(label);
    if (found == windows_.end()) return;
    window = found->second;
    windows_.erase(found);
    close_holders_.erase(label);
    if (auto closing = closing_.find(label); closing != closing_.end()) {
      closing->second->end();
      closing_.erase(closing);
    }
    for (auto page = pages_.begin(); page != pages_.end();) {
      if (page->second.label != label) {
        ++page;
        continue;
      }
      revoke_token(page->second);
      page = pages_.erase(page);
    }
  }
  HostApp app(shared_from_this());
  for (const auto& plugin : plugins_) plugin->window_closing(app, *window);
  window->destroyed_ = true;
  window->native_->destroy();
  WindowEvent event(WindowEventKind::Destroyed);
  dispatch_window_event(*window, event);
  std::optional<int> exit_code;
  {
    std::lock_guard lock(mutex_);
    if (closing_.empty()) std::swap(exit_code, exit_when_closed_);
  }
  if (exit_code) backend_->exit_loop(*exit_code);
}

Expected<std::shared_ptr<TrayIcon>> AppCore::build_tray(TrayOptions options) {
  if (tray_by_id(options.id)) return make_error("tray icon " + options.id + " exists already");
  auto native = backend_->create_tray(options);
  if (!native) return make_error(native.error());
  auto tray = std::make_shared<TrayIcon>(options.id, std::move(options.menu), *native);
  std::lock_guard lock(mutex_);
  trays_[tray->id()] = tray;
  return tray;
}

std::shared_ptr<TrayIcon> AppCore::tray_by_id(const std::string& id) const {
  std::lock_guard lock(mutex_);
  auto found = trays_.find(id);
  return found == trays_.end() ? nullptr : found->second;
}

void AppCore::handle_page_load(const PageLoadEvent& event) {
  auto window = get_window(event.window_label);
  if (window && hooks_.page_load) hooks_.page_load(*window, event);
}

int AppCore::add_page(const std::string& label) {
  std::lock_guard lock(mutex_);
  int id = next_page_id_++;
  pages_[id].label = label;
  return id;
}

void AppCore::remove_page(int page_id) {
  std::lock_guard lock(mutex_);
  auto found = pages_.find(page_id);
  if (found == pages_.end()) return;
  revoke_token(found->second);
  pages_.erase(found);
}

template <typename Change>
void AppCore::change_document(int page_id, Change change) {
  std::lock_guard lock(mutex_);
  auto found = pages_.find(page_id);
  if (found == pages_.end()) return;
  change(found->second.document);
  if (!found->second.document.of_app_origin()) revoke_token(found->second);
}

void AppCore::set_page_origin(int page_id, const std::string& origin) {
  change_document(page_id, [&origin](PageDocument& document) { document.committed(origin); });
}

void AppCore::page_navigation_started(int page_id, const std::string& origin) {
  change_document(page_id, [&origin](PageDocument& document) { document.navigation_started(origin); });
}

void AppCore::page_load_finished(int page_id, const std::string& origin) {
  change_document(page_id, [&origin](PageDocument& document) { document.load_finished(origin); });
}

std::string AppCore::page_origin(int page_id) const {
  std::lock_guard lock(mutex_);
  auto found = pages_.find(page_id);
  return found == pages_.end() ? "null" : found->second.document.origin();
}

std::uint64_t AppCore::page_document(int page_id) const {
  std::lock_guard lock(mutex_);
  auto found = pages_.find(page_id);
  return found == pages_.end() ? 0 : found->second.document.number();
}

bool AppCore::page_takes_answer(int page_id, std::uint64_t asked_in) const {
  std::lock_guard lock(mutex_);
  auto found = pages_.find(page_id);
  return found != pages_.end() && found->second.document.takes_answer(asked_in);
}

bool AppCore::page_hears_events(int page_id) const {
  std::lock_guard lock(mutex_);
  auto found = pages_.find(page_id);
  return found != pages_.end() && found->second.document.of_app_origin();
}

Expected<std::string> AppCore::issue_page_token(int page_id) {
  auto server = ipc();
  if (!server) return make_error(server.error());
  std::lock_guard lock(mutex_);
  auto found = pages_.find(page_id);
  if (found == pages_.end()) return make_error("no such page");
  if (!found->second.document.of_app_origin()) {
    return make_error("no token for a page of origin " + found->second.document.origin());
  }
  revoke_token(found->second);
  found->second.token = (*server)->register_page(found->second.label);
  return found->second.token;
}

void AppCore::revoke_token(Page& page) {
  if (page.token.empty()) return;
  std::lock_guard lock(ipc_mutex_);
  if (ipc_) ipc_->forget_page(page.token);
  page.token.clear();
}

std::vector<std::string> AppCore::window_labels() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> labels;
  for (const auto& [label, window] : windows_) {
    if (!closing_.count(label)) labels.push_back(label);
  }
  return labels;
}

Expected<std::shared_ptr<Window>> AppCore::create_window(const WindowOptions& options) {
  if (options.label.empty()) return make_error("a window needs a label");
  {
    std::lock_guard lock(mutex_);
    if (windows_.count(options.label))
      return make_error("a window with the label " + options.label + " already exists");
  }
  WindowOptions adjusted = options;
  HostApp app(shared_from_this());
  for (const auto& plugin : plugins_) plugin->adjust_window(app, adjusted);
  auto native = backend_->create_window(adjusted);
  if (!native) return make_error(native.error());
  auto window = std::make_shared<Window>(options.label, *native, weak_from_this());
  std::lock_guard lock(mutex_);
  windows_[options.label] = window;
  return window;
}

std::shared_ptr<Window> AppCore::get_window(const std::string& label) const {
  std::lock_guard lock(mutex_);
  // A closing window is gone to everyone but its own pages.
  auto found = windows_.find(label);
  return found == windows_.end() || closing_.count(label) ? nullptr : found->second;
}

Status AppCore::emit_to_pages(const std::string* label, const std::string& name, const Json& payload) {
  if (!is_valid_event_name(name)) return make_error(invalid_event_name_text(name));
  std::vector<int> targets;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, page] : pages_) {
      if (page.document.of_app_origin() && (label == nullptr || page.label == *label)) targets.push_back(id);
    }
  }
  for (int id : targets) backend_->deliver_event(id, name, payload);
  return Status::success();
}

void AppCore::run_on_main(std::function<void()> fn) {
  if (on_main_thread()) {
    fn();
  } else {
    backend_->post_to_main(std::move(fn));
  }
}

Expected<IpcServer*> AppCore::ipc() {
  std::lock_guard lock(ipc_mutex_);
  if (!ipc_) {
    auto server = std::make_unique<IpcServer>(weak_from_this());
    if (Status started = server->start(); !started) return make_error(started.error());
    ipc_ = std::move(server);
  }
  return ipc_.get();
}

void AppCore::add_plugin(std::shared_ptr<Plugin> plugin) { plugins_.push_back(std::move(plugin)); }

std::shared_ptr<Plugin> AppCore::plugin(const std::string& name) const {
  for (const auto& plugin : plugins_) {
    if (plugin->name() == name) return plugin;
  }
  return nullptr;
}

Status AppCore::start() {
  HostApp app(shared_from_this());
  for (const auto& plugin : plugins_) plugin->initialize(app);
  for (const auto& options : context_.windows) {
    auto window = create_window(options);
    if (!window) return make_error("window " + options.label + ": " + window.error());
  }
  if (!hooks_.setup) return Status::success();
  return hooks_.setup(app);
}

}  // namespace nimbra
