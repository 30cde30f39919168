#include "commands/host_commands.h"

#include <charconv>
#include <filesystem>
#include <limits>

#include "app/close_behavior.h"
#include "bodycam/bodycam_commands.h"
#include "clips/clip_commands.h"
#include "commands/system_commands.h"
#include "keys/keys_state.h"
#include "map/map_tiles.h"
#include "overlay/hit_regions.h"
#include "recording/recording_commands.h"

namespace corvane {

namespace {

using nimbra::CommandRequest;
using nimbra::HostApp;
using nimbra::Json;
using K = ArgKind;

void global_keys_status(HostApp&, CommandRequest& request, const CommandArgs&) {
  request.reply.resolve(global_keys_status_json(keys_status()));
}

void global_keys_held(HostApp&, CommandRequest& request, const CommandArgs&) {
  request.reply.resolve(held_keys().codes());
}

void map_tiles_dir(HostApp& app, CommandRequest& request, const CommandArgs&) {
  auto root = map_tiles_root(app);
  if (!root) return void(request.reply.reject(root.error()));
  // The page loads tile files by asset URL.
  nimbra::Status allowed = app.asset_scope().allow_directory(*root, nimbra::AssetScope::Depth::WithSubfolders);
  if (!allowed) return void(request.reply.reject("asset scope: " + allowed.error()));
  request.reply.resolve(nimbra::lossy_utf8(root->string()));
}

// A map or level folder that is a link, or missing, holds no tiles.
void map_tiles_level(HostApp& app, CommandRequest& request, const CommandArgs& args) {
  auto folder = map_tiles_folder(app, args.text("map").value());
  if (!folder) return void(request.reply.reject(folder.error()));
  auto map = open_map_folder(*folder);
  auto level = map ? map->open_folder("z" + std::to_string(args.u32("z").value())) : std::move(map);
  request.reply.resolve(level ? tile_names(*level) : std::vector<std::string>());
}

void map_tiles_size(HostApp& app, CommandRequest& request, const CommandArgs& args) {
  auto folder = map_tiles_folder(app, args.text("map").value());
  if (!folder) return void(request.reply.reject(folder.error()));
  auto map = open_map_folder(*folder);
  request.reply.resolve(map ? dir_size(*map) : 0);
}

void map_tiles_delete(HostApp& app, CommandRequest& request, const CommandArgs& args) {
  auto folder = map_tiles_folder(app, args.text("map").value());
  if (!folder) return void(request.reply.reject(folder.error()));
  auto root = nimbra::OwnFolder::open(folder->parent_path());
  nimbra::Status removed = root ? root->remove_folder(folder->filename().string()) : nimbra::make_error(root.error());
  if (!removed) return void(request.reply.reject(removed.error()));
  request.reply.resolve(nullptr);
}

// The overlay's click-through state follows its hit regions alone, and the
// front end shows the window itself: nothing to do beyond decoding.
void answer_null(HostApp&, CommandRequest& request, const CommandArgs&) { request.reply.resolve(nullptr); }

void set_overlay_hit_regions(HostApp&, CommandRequest& request, const CommandArgs& args) {
  std::string label = args.text("label").value();
  // Another window would stop taking clicks wherever the cursor left a rectangle.
  if (label.rfind("overlay-", 0) != 0) {
    return void(request.reply.reject("hit regions are only for overlay windows, not " + label));
  }
  set_hit_regions(HitRegions{label, args.decoded("rects", hit_rects_from).value()});
  request.reply.resolve(nullptr);
}

void answer_set_close_behavior(HostApp& app, CommandRequest& request, const CommandArgs& args) {
  nimbra::Status synced =
      set_close_behavior(app, args.text("behavior").value(), args.decoded("labels", tray_labels_from).value());
  if (!synced) return void(request.reply.reject(synced.error()));
  request.reply.resolve(nullptr);
}

void answer_hide_to_tray(HostApp& app, CommandRequest& request, const CommandArgs&) {
  hide_to_tray(app);
  request.reply.resolve(nullptr);
}

void answer_quit_app(HostApp& app, CommandRequest& request, const CommandArgs&) {
  quit_app_now(app);
  request.reply.resolve(nullptr);
}

// A header of decimal digits only, after one optional leading "+": blanks,
// a second sign or any other character make it missing.
std::optional<std::uint64_t> decimal_header(const CommandRequest& request, const char* name, std::uint64_t max) {
  auto value = request.header(name);
  if (!value) return std::nullopt;
  std::string_view digits = *value;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t number = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size() || number > max) return std::nullopt;
  return number;
}

}  // namespace

nimbra::Expected<ExportWrite> export_write_target(const CommandRequest& request) {
  auto id = decimal_header(request, "x-export-id", std::numeric_limits<std::uint32_t>::max());
  if (!id) return nimbra::make_error("missing x-export-id");
  auto position = decimal_header(request, "x-position", std::numeric_limits<std::uint64_t>::max());
  if (!position) return nimbra::make_error("missing x-position");
  if (request.bytes() == nullptr) return nimbra::make_error("expected raw bytes");
  return ExportWrite{static_cast<std::uint32_t>(*id), *position};
}

const std::vector<CommandRow>& command_table() {
  static const std::vector<CommandRow> kTable = {
      {"greet", Runs::Main, {{"name", K::Text}}, greet},
      {"log_to_console", Runs::Main, {{"msg", K::Text}}, log_to_console},
      {"foreground_window", Runs::Main, {}, foreground_window},
      {"clean_memory", Runs::Main, {}, clean_memory},
      {"windows_ducking_preference", Runs::Main, {}, windows_ducking_preference},
      {"disable_windows_ducking", Runs::Main, {}, disable_windows_ducking},
      {"open_windows_sound_settings", Runs::Main, {}, open_windows_sound_settings},
      {"host_platform", Runs::Main, {}, host_platform},
      {"global_keys_status", Runs::Main, {}, global_keys_status},
      {"global_keys_held", Runs::Main, {}, global_keys_held},
      {"map_tiles_dir", Runs::Main, {}, map_tiles_dir},
      {"map_tiles_level", Runs::Main, {{"map", K::Text}, {"z", K::U32}}, map_tiles_level},
      {"map_tiles_size", Runs::Main, {{"map", K::Text}}, map_tiles_size},
      {"map_tiles_delete", Runs::Main, {{"map", K::Text}}, map_tiles_delete},
      {"open_input_monitoring_settings", Runs::Main, {}, answer_null},
      {"configure_overlay_window", Runs::Main, {{"label", K::Text}, {"interactive", K::Bool}}, answer_null},
      {"show_overlay_window", Runs::Main, {{"label", K::Text}}, answer_null},
      {"set_overlay_hit_regions", Runs::Main, {{"label", K::Text}, {"rects", K::HitRects}}, set_overlay_hit_regions},
      {"list_capture_sources", Runs::Task, {}, list_capture_sources},
      {"capture_thumbnail", Runs::Task, {{"sourceId", K::Text}}, capture_thumbnail},
      {"start_bodycam",
       Runs::Task,
       {{"sourceId", K::Text},
        {"url", K::OptionalText},
        {"token", K::OptionalText},
        {"width", K::U32},
        {"height", K::U32},
        {"fps", K::U32},
        {"maxBitrate", K::U64}},
       start_bodycam},
      {"stop_bodycam", Runs::Task, {}, stop_bodycam},
      {"start_recording", Runs::Task, {{"config", K::RecordingConfig}}, start_recording_command},
      {"stop_recording", Runs::Task, {}, stop_recording_command},
      {"save_clip", Runs::Task, {{"seconds", K::OptionalU32}}, save_clip_command},
      {"recording_mark", Runs::Task, {}, recording_mark_command},
      {"recording_disk_space", Runs::Task, {{"folder", K::Text}}, recording_disk_space_command},
      {"clips_open", Runs::Task, {{"folder", K::Text}}, clips_open},
      {"clips_list", Runs::Task, {}, clips_list},
      {"clips_size", Runs::Task, {{"path", K::Text}}, clips_size},
      {"clips_read", Runs::Task, {{"path", K::Text}, {"offset", K::U64}, {"len", K::U64}}, clips_read},
      {"clips_read_edit", Runs::Task, {{"path", K::Text}}, clips_read_edit},
      {"clips_write_edit", Runs::Task, {{"path", K::Text}, {"json", K::Text}}, clips_write_edit},
      {"clips_export_begin", Runs::Task, {}, clips_export_begin},
      {"clips_export_write", Runs::Task, {{"", K::ExportHeaders}}, clips_export_write},
      {"clips_export_finish",
       Runs::Task,
       {{"id", K::U32}, {"meta", K::OptionalText}, {"replace", K::OptionalText}},
       clips_export_finish},
      {"clips_export_abort", Runs::Task, {{"id", K::U32}}, clips_export_abort},
      {"clips_trash", Runs::Task, {{"paths", K::Texts}}, clips_trash},
      {"clips_import_audio", Runs::Task, {{"labels", K::OptionalText}}, clips_import_audio},
      {"clips_import_begin", Runs::Task, {{"name", K::Text}}, clips_import_begin},
      {"clips_import_pick", Runs::Task, {{"labels", K::OptionalText}}, clips_import_pick},
      {"clips_import_copy", Runs::Task, {{"token", K::Text}, {"meta", K::Text}}, clips_import_copy},
      {"clips_reveal", Runs::Task, {{"path", K::Text}}, clips_reveal},
      {"set_close_behavior", Runs::Main, {{"behavior", K::Text}, {"labels", K::TrayLabels}}, answer_set_close_behavior},
      {"hide_to_tray", Runs::Main, {}, answer_hide_to_tray},
      {"quit_app", Runs::Main, {}, answer_quit_app},
  };
  return kTable;
}

}  // namespace corvane
