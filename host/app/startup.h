#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "nimbra/app.h"

namespace corvane {

// The performance mode chosen in the front end, read from its mirror file:
// on only when "tolvo-performance-mode" is the JSON string "true". Every
// failure reads as off.
bool read_performance_mode(const std::optional<std::filesystem::path>& settings_file);
// "settings.json" in the app config folder, or none without a home folder.
std::optional<std::filesystem::path> settings_file_path();

// The web view's browser arguments for that mode.
std::string webview_browser_args(bool performance_mode);

// What start-up is made of, so tests can run it on the fake backend.
struct StartupParts {
  std::function<nimbra::Context()> build_context;
  std::function<std::shared_ptr<nimbra::Backend>(int& argc, char** argv)> make_backend;
  // Starts the global-key listener's threads; tests without a display pass
  // their own.
  std::function<void(const nimbra::HostApp&)> start_global_keys;
  // Starts the overlay's tick task and hit-test thread.
  std::function<void(const nimbra::HostApp&)> start_overlay_loops;
};

// The host's entry point: prepares the process, builds the configuration on
// a thread of its own, assembles the shell and runs its event loop. Answers
// the loop's exit code; failures before the loop end the process with 101.
int run(int& argc, char** argv, const StartupParts& parts);

// The heartbeat file "session.json" in the app data folder (created when
// missing), or none when the folder cannot be named.
std::optional<std::filesystem::path> session_marker_path(const nimbra::HostApp& app);

void on_run_event(nimbra::HostApp& app, const nimbra::RunEvent& event);

}  // namespace corvane
