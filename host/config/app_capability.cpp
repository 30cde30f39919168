#include "config/app_capability.h"

#include <vector>
#include <string>
#include <utility>

namespace corvane {

namespace {

using Grants = std::pair<const char*, std::vector<const char*>>;

const Grants kGrants[] = {
    {"app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "supports_multiple_windows",
      "nimbra_version", "version"}},
    {"deep-link", {"get_current"}},
    {"dialog", {"message", "open", "save"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"fs", {"mkdir", "open", "read_file", "read_text_file", "write", "write_file", "write_text_file"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu",
     {"append",
      "create_default",
      "get",
      "insert",
      "is_checked",
      "is_enabled",
      "items",
      "new",
      "popup",
      "prepend",
      "remove",
      "remove_at",
      "set_accelerator",
      "set_as_app_menu",
      "set_as_help_menu_for_nsapp",
      "set_as_window_menu",
      "set_as_windows_menu_for_nsapp",
      "set_checked",
      "set_enabled",
      "set_icon",
      "set_text",
      "text"}},
    {"opener", {"open_url", "reveal_item_in_dir"}},
    {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
    {"process", {"exit", "restart"}},
    {"resources", {"close"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template", "set_menu",
      "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
    {"updater", {"check", "download", "download_and_install", "install"}},
    {"webview",
     {"create_webview_window", "get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window-state", {"filename", "restore_state", "save_window_state"}},
    {"window",
     {"activity_name",
      "available_monitors",
      "close",
      "current_monitor",
      "cursor_position",
      "get_all_windows",
      "hide",
      "hold_close",
      "inner_position",
      "inner_size",
      "internal_toggle_maximize",
      "is_always_on_top",
      "is_closable",
      "is_decorated",
      "is_enabled",
      "is_focused",
      "is_fullscreen",
      "is_maximizable",
      "is_maximized",
      "is_minimizable",
      "is_minimized",
      "is_resizable",
      "is_visible",
      "minimize",
      "monitor_from_point",
      "outer_position",
      "outer_size",
      "primary_monitor",
      "release_close",
      "scale_factor",
      "scene_identifier",
      "set_always_on_top",
      "set_focus",
      "set_focusable",
      "set_ignore_cursor_events",
      "set_position",
      "set_size",
      "show",
      "start_dragging",
      "theme",
      "title",
      "toggle_maximize"}},
};

}  // namespace

nimbra::Capability app_capability() {
  nimbra::Capability capability;
  capability.windows = {"main", "overlay-*", "popout-*"};
  for (const auto& [plugin, commands] : kGrants) {
    for (const char* command : commands) capability.commands.insert(std::string("plugin:") + plugin + "|" + command);
  }
  capability.fs_scope = {"$APPCONFIG/**"};
  capability.mkdir_scope = {"$APPCONFIG", "$APPCONFIG/**"};
  capability.url_scope = {
      "x-apple.systempreferences:*", "ms-windows-store:*", "mailto:*", "tel:*", "http://*", "https://*"};
  return capability;
}

}  // namespace corvane
