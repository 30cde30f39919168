#include <cmath>
#include <map>

#include "app_plugins.h"
#include "nimbra/app.h"
#include "plugin_args.h"

namespace nimbra {

namespace {

Json size_of(const Rect& rect) { return {{"width", rect.width}, {"height", rect.height}}; }
Json position_of(const Rect& rect) { return {{"x", rect.x}, {"y", rect.y}}; }

Json monitor_json(const Monitor& monitor) {
  return {{"name", monitor.name},
          {"position", position_of(monitor.area)},
          {"size", size_of(monitor.area)},
          {"scaleFactor", monitor.scale_factor}};
}

// The monitor holding the point (physical pixels), if any.
const Monitor* monitor_at(const std::vector<Monitor>& monitors, double x, double y) {
  for (const auto& monitor : monitors) {
    const Rect& a = monitor.area;
    if (x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height) return &monitor;
  }
  return nullptr;
}

using Query = Json (*)(const WindowState&);

const std::map<std::string, Query>& queries() {
  static const std::map<std::string, Query> kQueries = {
      {"inner_size", [](const WindowState& s) { return size_of(s.inner); }},
      {"outer_size", [](const WindowState& s) { return size_of(s.outer); }},
      {"inner_position", [](const WindowState& s) { return position_of(s.inner); }},
      {"outer_position", [](const WindowState& s) { return position_of(s.outer); }},
      {"is_maximized", [](const WindowState& s) { return Json(s.maximized); }},
      {"is_minimized", [](const WindowState& s) { return Json(s.minimized); }},
      {"is_visible", [](const WindowState& s) { return Json(s.visible); }},
      {"is_focused", [](const WindowState& s) { return Json(s.focused); }},
      {"is_decorated", [](const WindowState& s) { return Json(s.decorated); }},
      {"is_fullscreen", [](const WindowState& s) { return Json(s.fullscreen); }},
      {"is_always_on_top", [](const WindowState& s) { return Json(s.always_on_top); }},
      {"is_resizable", [](const WindowState& s) { return Json(s.resizable); }},
      {"is_maximizable", [](const WindowState& s) { return Json(s.resizable); }},
      {"is_minimizable", [](const WindowState&) { return Json(true); }},
      {"is_closable", [](const WindowState&) { return Json(true); }},
      {"is_enabled", [](const WindowState&) { return Json(true); }},
      {"title", [](const WindowState& s) { return Json(s.title); }},
      {"scale_factor", [](const WindowState& s) { return Json(s.scale_factor); }},
      // The system theme is not known to the shell; pages follow the media query.
      {"theme", [](const WindowState&) { return Json(nullptr); }},
      {"activity_name", [](const WindowState&) { return Json(nullptr); }},
      {"scene_identifier", [](const WindowState&) { return Json(nullptr); }},
  };
  return kQueries;
}

std::optional<double> number_arg(CommandRequest& request, const Json& args, const char* name) {
  auto found = args.find(name);
  if (found == args.end() || !found->is_number() || !std::isfinite(found->get<double>())) {
    request.reply.reject("invalid args for command " + request.name + ": expected a number `" + name + "`");
    return std::nullopt;
  }
  return found->get<double>();
}

std::optional<bool> flag_arg(CommandRequest& request, const Json& args) {
  auto found = args.find("value");
  if (found == args.end() || !found->is_boolean()) {
    request.reply.reject("invalid args for command " + request.name + ": expected a boolean `value`");
    return std::nullopt;
  }
  return found->get<bool>();
}

// Logical pixels unless the page asks for physical ones.
std::optional<PixelUnits> units_arg(CommandRequest& request, const Json& args) {
  auto found = args.find("units");
  if (found == args.end() || found->is_null() || *found == "logical") return PixelUnits::Logical;
  if (*found == "physical") return PixelUnits::Physical;
  request.reply.reject("invalid args for command " + request.name + ": `units` is \"logical\" or \"physical\"");
  return std::nullopt;
}

// Reads the arguments of a change; nothing when it rejected the request.
std::optional<std::function<Status(NativeWindow&)>> change_for(const std::string& command, CommandRequest& request,
                                                               const Json& args) {
  using Change = std::function<Status(NativeWindow&)>;
  if (command == "show") return Change([](NativeWindow& w) { return w.show(); });
  if (command == "hide") return Change([](NativeWindow& w) { return w.hide(); });
  if (command == "minimize") return Change([](NativeWindow& w) { return w.minimize(); });
  if (command == "unminimize") return Change([](NativeWindow& w) { return w.unminimize(); });
  if (command == "set_focus") return Change([](NativeWindow& w) { return w.set_focus(); });
  if (command == "start_dragging") return Change([](NativeWindow& w) { return w.start_dragging(); });
  if (command == "toggle_maximize" || command == "internal_toggle_maximize") {
    return Change([](NativeWindow& w) { return w.toggle_maximize(); });
  }
  if (command == "set_always_on_top" || command == "set_ignore_cursor_events" || command == "set_focusable") {
    auto value = flag_arg(request, args);
    if (!value) return std::nullopt;
    if (command == "set_always_on_top")
      return Change([on = *value](NativeWindow& w) { return w.set_always_on_top(on); });
    if (command == "set_focusable") return Change([on = *value](NativeWindow& w) { return w.set_focusable(on); });
    return Change([on = *value](NativeWindow& w) { return w.set_ignore_cursor_events(on); });
  }
  if (command == "set_position" || command == "set_size") {
    bool position = command == "set_position";
    auto a = number_arg(request, args, position ? "x" : "width");
    if (!a) return std::nullopt;
    auto b = number_arg(request, args, position ? "y" : "height");
    if (!b) return std::nullopt;
    auto units = units_arg(request, args);
    if (!units) return std::nullopt;
    if (position) {
      return Change([x = *a, y = *b, units = *units](NativeWindow& w) { return w.set_position(x, y, units); });
    }
    if (*a <= 0 || *b <= 0) {
      request.reply.reject("invalid args for command " + request.name + ": a size must be positive");
      return std::nullopt;
    }
    return Change(
        [width = *a, height = *b, units = *units](NativeWindow& w) { return w.set_size(width, height, units); });
  }
  return Change();
}

}  // namespace

bool WindowPlugin::handle(HostApp& app, const std::string& command, CommandRequest& request) {
  auto args = object_args(request);
  if (!args) return true;
  if (command == "get_all_windows") {
    return request.reply.resolve(app.window_labels()), true;
  }
  if (command == "available_monitors" || command == "primary_monitor") {
    auto monitors = app.monitors();
    Json list = Json::array();
    for (const auto& monitor : monitors) list.push_back(monitor_json(monitor));
    if (command == "available_monitors") return request.reply.resolve(list), true;
    return request.reply.resolve(list.empty() ? Json() : list[0]), true;
  }
  if (command == "monitor_from_point") {
    auto x = number_arg(request, *args, "x");
    auto y = x ? number_arg(request, *args, "y") : std::nullopt;
    if (!y) return true;
    auto monitors = app.monitors();
    const Monitor* found = monitor_at(monitors, *x, *y);
    return request.reply.resolve(found ? monitor_json(*found) : Json()), true;
  }

  // A page holds or releases the close of its own window only.
  if (command == "hold_close") {
    auto held = flag_arg(request, *args);
    if (!held) return true;
    app.hold_close(request.window_label, *held);
    return request.reply.resolve(nullptr), true;
  }
  if (command == "release_close") {
    app.release_close(request.window_label);
    return request.reply.resolve(nullptr), true;
  }

  std::string label = args->value("label", request.window_label);
  auto window = app.get_window(label);
  if (!window) return request.reply.reject("window not found: " + label), true;

  if (command == "close") {
    window->close();
    return request.reply.resolve(nullptr), true;
  }
  if (command == "cursor_position") {
    auto position = window->cursor_position();
    if (!position) return request.reply.reject(position.error()), true;
    return request.reply.resolve(Json{{"x", position->x}, {"y", position->y}}), true;
  }
  auto query = queries().find(command);
  if (query != queries().end() || command == "current_monitor") {
    auto state = window->state();
    if (!state) return request.reply.reject(state.error()), true;
    if (query != queries().end()) return request.reply.resolve(query->second(*state)), true;
    const Rect& outer = state->outer;
    double scale = state->scale_factor;
    auto monitors = app.monitors();
    const Monitor* found =
        monitor_at(monitors, (outer.x + outer.width / 2) * scale, (outer.y + outer.height / 2) * scale);
    return request.reply.resolve(found ? monitor_json(*found) : Json()), true;
  }
  auto change = change_for(command, request, *args);
  if (!change) return true;
  if (!*change) return false;
  Status done = window->apply(*change);
  return (done ? request.reply.resolve(nullptr) : request.reply.reject(done.error())), true;
}

}  // namespace nimbra
