#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "nimbra/app.h"
#include "nimbra/json.h"
#include "session/heartbeat.h"

namespace corvane {

// How the unclean-exit report goes out: the message and its one-event extras.
using UncleanExitReporter = std::function<void(const std::string& message, const nimbra::Json& extras)>;

// Reports the previous run when its "session.json" survived, it ran this
// same version and our program's crash report from that run exists. Must run
// before this run's first heartbeat replaces the file.
void check_previous_session(const std::filesystem::path& marker, const std::string& version,
                            const std::filesystem::path& executable, const UncleanExitReporter& report);

// What the watch loop waits on and reads; the real ones sleep and read the
// process's memory, tests drive them.
struct WatchEnvironment {
  // Sleeps one cycle (30 s).
  std::function<void()> sleep;
  std::function<std::uint64_t()> unix_now;
  std::function<std::chrono::steady_clock::time_point()> steady_now;
  // The process's committed private memory in MiB, or nothing.
  std::function<std::optional<std::uint64_t>()> memory_mb;
  // Whether a bodycam capture and a recording are running now.
  std::function<bool()> bodycam_sharing;
  std::function<bool()> recording;
  // Where the high-memory warnings go besides standard error.
  std::function<void(const std::string&)> warn;
};

// The real environment of the watch for this application.
WatchEnvironment real_watch_environment(const nimbra::HostApp& app);

// The committed data of this process: VmData of /proc/self/status, in MiB.
std::optional<std::uint64_t> private_memory_mb();

// Writes the first heartbeat now and returns it; the loop then keeps it up
// to date.
Heartbeat first_heartbeat(const std::filesystem::path& marker, const std::string& version, WatchEnvironment& env);

// Every cycle: sample, rewrite the heartbeat, warn at 2048 and 4096 MiB
// once each. Ends at the first wake-up after session_watch_stop is set.
void session_watch_loop(const std::filesystem::path& marker, Heartbeat heartbeat,
                        std::chrono::steady_clock::time_point start, WatchEnvironment env);

// The first heartbeat, then the thread "session-watch".
void start_session_watch(const nimbra::HostApp& app, const std::filesystem::path& marker, const std::string& version);

}  // namespace corvane
