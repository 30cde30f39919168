#include "nimbra/window_state.h"

#include <algorithm>
#include <vector>

#include "nimbra/app.h"
#include "nimbra/files.h"

namespace nimbra {

namespace {

// How much of a restored window must show on a monitor: enough of its top
// to grab and move it.
constexpr double kReachableWidth = 64;
constexpr double kReachableHeight = 32;

bool complete(const Json& record) {
  for (const char* number : {"width", "height", "x", "y", "prev_x", "prev_y"}) {
    if (!record.contains(number) || !record[number].is_number()) return false;
  }
  for (const char* flag : {"maximized", "visible", "decorated", "fullscreen"}) {
    if (!record.contains(flag) || !record[flag].is_boolean()) return false;
  }
  return true;
}

// Whether enough of a window at `place` shows on one of the monitors for the
// member to reach it: a display that has gone since, or a position a
// minimised window reports, would put it out of sight.
bool reachable(const Rect& place, const std::vector<Monitor>& monitors) {
  if (monitors.empty()) return true;
  for (const Monitor& monitor : monitors) {
    double scale = monitor.scale_factor > 0 ? monitor.scale_factor : 1;
    Rect area{monitor.area.x / scale, monitor.area.y / scale, monitor.area.width / scale, monitor.area.height / scale};
    double across = std::min(place.x + place.width, area.x + area.width) - std::max(place.x, area.x);
    double down = std::min(place.y + place.height, area.y + area.height) - std::max(place.y, area.y);
    if (across >= std::min(kReachableWidth, place.width) && down >= std::min(kReachableHeight, place.height)) {
      return true;
    }
  }
  return false;
}

}  // namespace

WindowStatePlugin::WindowStatePlugin(std::set<std::string> denied) : denied_(std::move(denied)) {}

void WindowStatePlugin::initialize(HostApp& app) {
  auto folder = app.app_config_dir();
  if (!folder) return;
  auto text = read_regular_file(*folder / kFileName, kLargestSettingsFile, Links::Follow);
  if (!text) return;
  auto saved = read_json(*text);
  if (!saved) {
    report_ignored_file(*folder / kFileName, saved.error());
    return;
  }
  std::lock_guard lock(mutex_);
  if (saved->is_object()) saved_ = std::move(*saved);
}

// Visibility is kept in the file but never restored: a window the member had
// hidden (to the tray), or one a quit had hidden, would otherwise start with
// nothing on screen. The window opens as it was asked to open.
void WindowStatePlugin::adjust_window(HostApp& app, WindowOptions& options) {
  if (denied_.count(options.label)) return;
  Json record;
  {
    std::lock_guard lock(mutex_);
    auto found = saved_.find(options.label);
    if (found == saved_.end() || !complete(*found)) return;
    record = *found;
  }
  options.width = record["width"];
  options.height = record["height"];
  Rect place{record["x"].get<double>(), record["y"].get<double>(), options.width, options.height};
  if (reachable(place, app.monitors())) {
    options.x = place.x;
    options.y = place.y;
  }
  options.maximized = record["maximized"];
  options.decorations = record["decorated"];
  options.fullscreen = record["fullscreen"];
}

void WindowStatePlugin::remember(Window& window) {
  if (denied_.count(window.label())) return;
  auto state = window.state();
  if (!state) return;
  std::lock_guard lock(mutex_);
  saved_[window.label()] = {{"width", state->width},
                            {"height", state->height},
                            {"x", state->x},
                            {"y", state->y},
                            {"prev_x", state->x},
                            {"prev_y", state->y},
                            {"maximized", state->maximized},
                            {"visible", state->visible},
                            {"decorated", state->decorated},
                            {"fullscreen", state->fullscreen}};
}

Status WindowStatePlugin::write(HostApp& app) {
  auto folder = app.app_config_dir();
  if (!folder) return make_error(folder.error());
  std::error_code ignored;
  std::filesystem::create_directories(*folder, ignored);
  std::lock_guard lock(mutex_);
  return write_file_atomically(*folder / kFileName, saved_.dump(), Links::Follow);
}

void WindowStatePlugin::window_leaving(HostApp& app, Window& window) {
  if (denied_.count(window.label())) return;
  remember(window);
  write(app);
}

bool WindowStatePlugin::handle(HostApp& app, const std::string& command, CommandRequest& request) {
  if (command == "filename") return request.reply.resolve(kFileName), true;
  if (command == "save_window_state") {
    for (const auto& label : app.window_labels()) {
      if (auto window = app.get_window(label)) remember(*window);
    }
    Status written = write(app);
    return (written ? request.reply.resolve(nullptr) : request.reply.reject(written.error())), true;
  }
  if (command != "restore_state") return false;
  const JsonBody* body = request.json();
  auto read = body == nullptr ? Expected<Json>(Json()) : read_json(body->text);
  if (!read) return request.reply.reject("invalid args for command " + request.name + ": " + read.error()), true;
  const Json& args = *read;
  std::string label = args.is_object() ? args.value("label", request.window_label) : request.window_label;
  auto window = app.get_window(label);
  if (!window) return request.reply.reject("window not found: " + label), true;
  WindowOptions restored;
  restored.label = label;
  adjust_window(app, restored);
  if (!restored.x || !restored.y) return request.reply.resolve(nullptr), true;
  Status done = window->apply([&restored](NativeWindow& native) {
    Status moved = native.set_position(*restored.x, *restored.y, PixelUnits::Logical);
    return moved ? native.set_size(restored.width, restored.height, PixelUnits::Logical) : moved;
  });
  return (done ? request.reply.resolve(nullptr) : request.reply.reject(done.error())), true;
}

}  // namespace nimbra
