#include "close_behavior.h"

#include "app_flags.h"

namespace corvane {

std::atomic<CloseBehavior> close_behavior{CloseBehavior::Quit};
std::atomic<bool> force_quit{false};
ClosePrompt last_close_prompt;

namespace {

constexpr const char* kTrayId = "main";
constexpr const char* kOpenItem = "tray-open";
constexpr const char* kQuitItem = "tray-quit";
// A second close this soon after the question quits instead of asking again.
constexpr std::chrono::seconds kAskAgainAfter{15};

CloseBehavior behavior_of(const std::string& text) {
  if (text == "tray") return CloseBehavior::Tray;
  if (text == "ask") return CloseBehavior::Ask;
  return CloseBehavior::Quit;
}

void on_tray_icon_event(nimbra::HostApp& app, nimbra::TrayIconEvent event) {
  if (event == nimbra::TrayIconEvent::Click) show_main_window(app);
}

void on_tray_menu_event(nimbra::HostApp& app, const std::string& item_id) {
  if (item_id == kOpenItem) {
    show_main_window(app);
  } else if (item_id == kQuitItem) {
    quit_app_now(app);
  }
}

nimbra::Status sync_tray(const nimbra::HostApp& app, const TrayLabels& labels) {
  if (auto items = app.states().try_get<TrayMenuItems>()) {
    items->open.set_text(labels.open);
    items->quit.set_text(labels.quit);
    if (auto tray = app.tray_by_id(kTrayId)) tray->set_tooltip(labels.tooltip);
    return nimbra::Status::success();
  }
  nimbra::TrayOptions options;
  options.id = kTrayId;
  options.tooltip = labels.tooltip;
  if (!app.context().icon.rgba.empty()) options.icon = app.context().icon;
  options.menu = {nimbra::TrayMenuEntry::item(kOpenItem, labels.open), nimbra::TrayMenuEntry::separator(),
                  nimbra::TrayMenuEntry::item(kQuitItem, labels.quit)};
  options.on_icon_event = on_tray_icon_event;
  options.on_menu_event = on_tray_menu_event;
  auto tray = app.build_tray(std::move(options));
  if (!tray) return nimbra::make_error(tray.error());
  app.states().manage(
      std::make_shared<TrayMenuItems>(TrayMenuItems{*(*tray)->menu_item(kOpenItem), *(*tray)->menu_item(kQuitItem)}));
  return nimbra::Status::success();
}

// Hidden, the window comes back only through the tray icon: without one
// showing (no tray on this desktop, or its build failed) it is minimised.
void put_main_away(const nimbra::HostApp& app, nimbra::Window& main) {
  auto tray = app.tray_by_id(kTrayId);
  if (tray && tray->in_tray()) {
    main.hide();
  } else {
    main.apply([](nimbra::NativeWindow& native) { return native.minimize(); });
  }
}

void bring_forward(nimbra::Window& main) {
  main.unminimize();
  main.show();
  main.set_focus();
}

// True when the question was asked and the close should wait for its answer.
bool ask(const nimbra::HostApp& app, nimbra::Window& main) {
  std::lock_guard lock(last_close_prompt.mutex);
  auto now = last_close_prompt.now();
  if (last_close_prompt.asked_at &&
      std::chrono::duration_cast<std::chrono::seconds>(now - *last_close_prompt.asked_at) < kAskAgainAfter) {
    return false;
  }
  last_close_prompt.asked_at = now;
  bring_forward(main);
  app.emit_event("app:close-requested", nullptr);
  return true;
}

void quit_path(const nimbra::HostApp& app) {
  app_quitting = true;
  close_aux_windows(app);
}

}  // namespace

nimbra::Status set_close_behavior(const nimbra::HostApp& app, const std::string& behavior, const TrayLabels& labels) {
  close_behavior = behavior_of(behavior);
  {
    std::lock_guard lock(last_close_prompt.mutex);
    last_close_prompt.asked_at.reset();
  }
  return sync_tray(app, labels);
}

void hide_to_tray(const nimbra::HostApp& app) {
  if (auto main = app.get_window("main")) put_main_away(app, *main);
}

void quit_app_now(const nimbra::HostApp& app) {
  force_quit = true;
  if (auto main = app.get_window("main")) {
    main->close();
  } else {
    app.exit(0);
  }
}

void show_main_window(const nimbra::HostApp& app) {
  if (auto main = app.get_window("main")) bring_forward(*main);
}

void close_aux_windows(const nimbra::HostApp& app) {
  for (const char* label : kAuxWindows) {
    if (auto window = app.get_window(label)) window->destroy();
  }
}

void on_main_window_event(nimbra::HostApp& app, nimbra::Window& window, nimbra::WindowEvent& event) {
  if (window.label() != "main") return;
  switch (event.kind()) {
    case nimbra::WindowEventKind::CloseRequested:
      if (!force_quit) {
        switch (close_behavior.load()) {
          case CloseBehavior::Ask:
            if (ask(app, window)) return event.prevent_close();
            break;
          case CloseBehavior::Tray:
            put_main_away(app, window);
            return event.prevent_close();
          case CloseBehavior::Quit:
            break;
        }
      }
      quit_path(app);
      break;
    case nimbra::WindowEventKind::Destroyed:
      quit_path(app);
      app.exit(0);
      break;
  }
}

}  // namespace corvane
