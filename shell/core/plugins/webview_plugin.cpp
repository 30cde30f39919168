#include <cmath>

#include "app_plugins.h"
#include "nimbra/app.h"
#include "plugin_args.h"

namespace nimbra {

namespace {

bool is_positive(const Json& value) {
  return value.is_number() && value.get<double>() > 0 && std::isfinite(value.get<double>());
}

// The window options a page asks for, in the shell's option names. Only the
// app's own pages open in windows: a page of another origin would be served
// by nobody and answered by no command.
Expected<WindowOptions> options_from(const Json& json) {
  if (!json.is_object()) return make_error("expected window options");
  WindowOptions options;
  auto label = json.find("label");
  if (label == json.end() || !label->is_string() || label->get<std::string>().empty()) {
    return make_error("a window needs a label");
  }
  options.label = *label;
  options.url = json.value("url", options.url);
  if (options.url.find(':') != std::string::npos || options.url.rfind("//", 0) == 0) {
    return make_error("only the app's own pages open in a window: " + options.url);
  }
  options.title = json.value("title", options.title);
  for (auto [name, field] : {std::pair{"width", &options.width}, std::pair{"height", &options.height}}) {
    auto value = json.find(name);
    if (value == json.end()) continue;
    if (!is_positive(*value)) return make_error(std::string("window ") + name + " must be a positive number");
    *field = *value;
  }
  for (auto [name, field] : {std::pair{"minWidth", &options.min_width}, std::pair{"minHeight", &options.min_height}}) {
    auto value = json.find(name);
    if (value == json.end() || value->is_null()) continue;
    if (!is_positive(*value)) return make_error(std::string("window ") + name + " must be a positive number");
    *field = value->get<double>();
  }
  for (auto [name, field] : {std::pair{"x", &options.x}, std::pair{"y", &options.y}}) {
    auto value = json.find(name);
    if (value == json.end() || value->is_null()) continue;
    if (!value->is_number()) return make_error(std::string("window ") + name + " must be a number");
    *field = value->get<double>();
  }
  const std::pair<const char*, bool*> flags[] = {
      {"decorations", &options.decorations},
      {"visible", &options.visible},
      {"focus", &options.focus},
      {"resizable", &options.resizable},
      {"transparent", &options.transparent},
      {"alwaysOnTop", &options.always_on_top},
      {"skipTaskbar", &options.skip_taskbar},
      {"shadow", &options.shadow},
      {"maximized", &options.maximized},
      {"fullscreen", &options.fullscreen},
  };
  for (auto [name, field] : flags) {
    auto value = json.find(name);
    if (value == json.end()) continue;
    if (!value->is_boolean()) return make_error(std::string("window option ") + name + " must be a boolean");
    *field = *value;
  }
  return options;
}

}  // namespace

bool WebviewPlugin::handle(HostApp& app, const std::string& command, CommandRequest& request) {
  if (command == "get_all_webviews") {
    return request.reply.resolve(app.window_labels()), true;
  }
  if (command != "create_webview_window" && command != "webview_position" && command != "webview_size") {
    return false;
  }
  auto args = object_args(request);
  if (!args) return true;
  if (command == "create_webview_window") {
    Json asked = args->value("options", Json());
    auto options = options_from(asked);
    Expected<std::shared_ptr<Window>> window = make_error(options ? "" : options.error());
    if (options) window = app.create_window(*options);
    // The creating window's pages hear the outcome as an event naming the label, which is what a page
    // waits on for a window it opened.
    Json label = asked.is_object() ? asked.value("label", Json()) : Json();
    if (!label.is_string()) label = nullptr;
    if (window) {
      app.emit_event_to(request.window_label, kWindowCreatedEvent, {{"label", label}});
      return request.reply.resolve(nullptr), true;
    }
    app.emit_event_to(request.window_label, kWindowErrorEvent, {{"label", label}, {"error", window.error()}});
    return request.reply.reject(window.error()), true;
  }
  // Each window holds one web view filling it.
  std::string label = args->value("label", request.window_label);
  auto window = app.get_window(label);
  if (!window) return request.reply.reject("webview not found: " + label), true;
  auto state = window->state();
  if (!state) return request.reply.reject(state.error()), true;
  if (command == "webview_size") {
    return request.reply.resolve(Json{{"width", state->inner.width}, {"height", state->inner.height}}), true;
  }
  return request.reply.resolve(Json{{"x", 0}, {"y", 0}}), true;
}

}  // namespace nimbra
