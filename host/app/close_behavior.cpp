#include "close_behavior.h"

#include "app_flags.h"

namespace corvane {

void close_aux_windows(const nimbra::HostApp& app) {
  for (const char* label : kAuxWindows) {
    if (auto window = app.get_window(label)) window->destroy();
  }
}

void quit_app(const nimbra::HostApp& app) {
  app_quitting = true;
  close_aux_windows(app);
  if (auto main = app.get_window("main")) {
    main->destroy();
  } else {
    app.exit(0);
  }
}

void on_main_window_event(nimbra::HostApp& app, nimbra::Window& window, nimbra::WindowEvent& event) {
  if (window.label() != "main") return;
  switch (event.kind()) {
    case nimbra::WindowEventKind::CloseRequested:
      app_quitting = true;
      close_aux_windows(app);
      break;
    case nimbra::WindowEventKind::Destroyed:
      app_quitting = true;
      close_aux_windows(app);
      app.exit(0);
      break;
  }
}

}  // namespace corvane
