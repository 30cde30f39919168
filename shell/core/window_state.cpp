#include "nimbra/window_state.h"

#include "nimbra/app.h"
#include "nimbra/files.h"

namespace nimbra {

namespace {

bool complete(const Json& record) {
  for (const char* number : {"width", "height", "x", "y", "prev_x", "prev_y"}) {
    if (!record.contains(number) || !record[number].is_number()) return false;
  }
  for (const char* flag : {"maximized", "visible", "decorated", "fullscreen"}) {
    if (!record.contains(flag) || !record[flag].is_boolean()) return false;
  }
  return true;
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

void WindowStatePlugin::adjust_window(HostApp&, WindowOptions& options) {
  if (denied_.count(options.label)) return;
  std::lock_guard lock(mutex_);
  auto found = saved_.find(options.label);
  if (found == saved_.end() || !complete(*found)) return;
  const Json& record = *found;
  options.width = record["width"];
  options.height = record["height"];
  options.x = record["x"].get<double>();
  options.y = record["y"].get<double>();
  options.maximized = record["maximized"];
  options.visible = record["visible"];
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

void WindowStatePlugin::window_closing(HostApp& app, Window& window) {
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
