#include "app/setup.h"

#include "app/error_reports.h"
#include "app/startup.h"
#include "app/webview_hardening.h"
#include "map/map_tiles.h"
#include "nimbra/files.h"
#include "nimbra/system_plugins.h"
#include "session/session_watch.h"

namespace corvane {

namespace {

void register_deep_link_schemes(nimbra::HostApp& app) {
  auto deep_link = std::dynamic_pointer_cast<nimbra::DeepLinkPlugin>(app.plugin("deep-link"));
  if (!deep_link) return;
  for (const auto& scheme : deep_link->schemes()) {
    // The first failure ends the step; nobody is told.
    if (!deep_link->register_scheme(app, scheme)) return;
  }
}

void report_unclean_exit(const std::string& message, const nimbra::Json& extras) {
  EventScope scope;
  scope.tags["unclean_exit"] = "true";
  scope.extra = extras;
  capture_message(message, ReportLevel::Warning, scope);
}

}  // namespace

nimbra::Status setup_app(nimbra::HostApp& app, const std::shared_ptr<ReportTransaction>& startup,
                         const std::function<void(const nimbra::HostApp&)>& start_global_keys,
                         const std::function<void(const nimbra::HostApp&)>& start_overlay_loops) {
  // Temporary files of earlier runs that ended before their rename.
  for (auto folder : {app.app_config_dir(), app.app_data_dir()}) {
    if (folder) nimbra::sweep_leftovers(*folder);
  }
  if (auto tiles = map_tiles_root(app)) sweep_tile_leftovers(*tiles);
  register_deep_link_schemes(app);
  if (start_global_keys) start_global_keys(app);
  if (auto main = app.get_window("main")) main->run_on_webview(grant_microphone_permission);
  if (start_overlay_loops) start_overlay_loops(app);
  const std::string& version = app.context().version;
  if (auto marker = session_marker_path(app)) {
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // Before the first heartbeat of this run replaces the file it reads.
    check_previous_session(*marker, version, executable, report_unclean_exit);
    start_session_watch(app, *marker, version);
  }
  if (startup) startup->finish();
  return nimbra::Status::success();
}

}  // namespace corvane
