#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "nimbra/json.h"

namespace corvane {

// The record of the running session in "session.json". A file still there at
// the next start means this run did not end through the exit path.
struct Heartbeat {
  std::string version;
  std::string os = "linux";
  std::uint64_t started_at = 0;
  std::uint64_t updated_at = 0;
  std::uint64_t uptime_s = 0;
  std::optional<std::uint64_t> memory_mb;
  std::optional<std::uint64_t> peak_memory_mb;
  bool bodycam_sharing = false;
  bool recording = false;

  bool operator==(const Heartbeat&) const = default;
};

// Whole seconds since 1970 from the system clock; 0 before 1970.
std::uint64_t unix_now();

// The nine members in order, absent memory values as null.
nimbra::Json heartbeat_json(const Heartbeat& heartbeat);

// A heartbeat as the previous run wrote it: one object, the seven required
// members present once each with their types, the memory members null or
// absent, other members ignored. Nothing for anything else.
std::optional<Heartbeat> parse_heartbeat(const std::string& text);

// Replaces the marker with the heartbeat at once. Failures are dropped; the
// next cycle writes again.
void write_heartbeat(const std::filesystem::path& marker, const Heartbeat& heartbeat);

}  // namespace corvane
