#include "session/session_watch.h"

#include <pthread.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/app_flags.h"
#include "app/error_reports.h"
#include "bodycam/bodycam_state.h"
#include "nimbra/files.h"
#include "recording/recording_session.h"
#include "session/crash_report.h"

namespace corvane {

namespace fs = std::filesystem;
using nimbra::Json;

void check_previous_session(const fs::path& marker, const std::string& version, const fs::path& executable,
                            const UncleanExitReporter& report) {
  auto text = nimbra::read_regular_file(marker, nimbra::kLargestSettingsFile, nimbra::Links::Follow);
  if (!text) return;
  if (auto read = nimbra::read_json(*text); !read) {
    nimbra::report_ignored_file(marker, read.error());
    return;
  }
  auto previous = parse_heartbeat(*text);
  if (!previous || previous->version != version) return;
  auto crash = find_crash_report(previous->started_at, executable);
  if (!crash) return;
  std::string message = "Previous session ended unexpectedly: " + crash->summary;
  if (report) report(message, Json{{"previous_session", heartbeat_json(*previous)}, {"crash_report", crash->details}});
  std::cerr << message << std::endl;
}

std::optional<std::uint64_t> private_memory_mb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmData:", 0) != 0) continue;
    std::istringstream fields(line.substr(7));
    std::uint64_t kilobytes = 0;
    if (fields >> kilobytes) return kilobytes >> 10;
  }
  return std::nullopt;
}

WatchEnvironment real_watch_environment(const nimbra::HostApp& app) {
  WatchEnvironment env;
  env.sleep = [] { std::this_thread::sleep_for(std::chrono::seconds(30)); };
  env.unix_now = unix_now;
  env.steady_now = [] { return std::chrono::steady_clock::now(); };
  env.memory_mb = private_memory_mb;
  env.bodycam_sharing = [app] {
    auto state = app.states().try_get<BodycamState>();
    if (!state) return false;
    // Never keeps the publisher waiting: a busy lock reads as not sharing.
    std::unique_lock lock(state->mutex, std::try_to_lock);
    return lock.owns_lock() && state->session != nullptr;
  };
  env.recording = [app] {
    auto state = app.states().try_get<RecordingState>();
    return state && recorder_active(*state);
  };
  env.warn = [](const std::string& line) { diag_log(kDiagWarning, line); };
  return env;
}

Heartbeat first_heartbeat(const fs::path& marker, const std::string& version, WatchEnvironment& env) {
  Heartbeat heartbeat;
  heartbeat.version = version;
  heartbeat.started_at = heartbeat.updated_at = env.unix_now();
  write_heartbeat(marker, heartbeat);
  return heartbeat;
}

void session_watch_loop(const fs::path& marker, Heartbeat heartbeat, std::chrono::steady_clock::time_point start,
                        WatchEnvironment env) {
  bool warned[2] = {false, false};
  const std::uint64_t thresholds[2] = {2048, 4096};
  while (true) {
    env.sleep();
    if (session_watch_stop) return;
    auto sample = env.memory_mb();
    heartbeat.updated_at = env.unix_now();
    heartbeat.uptime_s =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(env.steady_now() - start).count());
    heartbeat.memory_mb = sample;
    if (sample) heartbeat.peak_memory_mb = std::max(heartbeat.peak_memory_mb.value_or(0), *sample);
    heartbeat.bodycam_sharing = env.bodycam_sharing();
    heartbeat.recording = env.recording();
    write_heartbeat(marker, heartbeat);
    if (!sample) continue;
    for (int i = 0; i < 2; ++i) {
      if (*sample < thresholds[i] || warned[i]) continue;
      warned[i] = true;
      std::string line = "memory: footprint " + std::to_string(*sample) + " MB after " +
                         std::to_string(heartbeat.uptime_s / 60) +
                         " min (bodycam sharing: " + (heartbeat.bodycam_sharing ? "true" : "false") +
                         ", recording: " + (heartbeat.recording ? "true" : "false") + ")";
      std::cerr << line << std::endl;
      env.warn(line);
    }
  }
}

void start_session_watch(const nimbra::HostApp& app, const fs::path& marker, const std::string& version) {
  WatchEnvironment env = real_watch_environment(app);
  Heartbeat heartbeat = first_heartbeat(marker, version, env);
  auto start = env.steady_now();
  try {
    std::thread watch([marker, heartbeat, start, env] {
      pthread_setname_np(pthread_self(), "session-watch");
      session_watch_loop(marker, heartbeat, start, env);
    });
    watch.detach();
  } catch (const std::system_error&) {
    // Without the thread the file keeps the first heartbeat.
  }
}

}  // namespace corvane
