#include "session/heartbeat.h"

#include <chrono>
#include <set>

#include "nimbra/files.h"

namespace corvane {

namespace fs = std::filesystem;
using nimbra::Json;

std::uint64_t unix_now() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

Json heartbeat_json(const Heartbeat& heartbeat) {
  auto optional = [](const std::optional<std::uint64_t>& value) { return value ? Json(*value) : Json(); };
  Json json = Json::object();
  json["version"] = heartbeat.version;
  json["os"] = heartbeat.os;
  json["started_at"] = heartbeat.started_at;
  json["updated_at"] = heartbeat.updated_at;
  json["uptime_s"] = heartbeat.uptime_s;
  json["memory_mb"] = optional(heartbeat.memory_mb);
  json["peak_memory_mb"] = optional(heartbeat.peak_memory_mb);
  json["bodycam_sharing"] = heartbeat.bodycam_sharing;
  json["recording"] = heartbeat.recording;
  return json;
}

std::optional<Heartbeat> parse_heartbeat(const std::string& text) {
  // Our reader keeps the last of two equal keys; a member given twice makes
  // the file unreadable, so they are counted on the text.
  bool repeated = false;
  std::set<std::string> seen;
  auto watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::key && depth == 1 && !seen.insert(parsed.get<std::string>()).second) {
      repeated = true;
    }
    return true;
  };
  auto read = nimbra::read_json(text, watch);
  if (repeated || !read || !read->is_object()) return std::nullopt;
  const Json& json = *read;
  auto text_member = [&](const char* name) -> std::optional<std::string> {
    auto found = json.find(name);
    if (found == json.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
  };
  auto count = [&](const char* name) -> std::optional<std::uint64_t> {
    auto found = json.find(name);
    if (found == json.end() || !found->is_number_unsigned()) return std::nullopt;
    return found->get<std::uint64_t>();
  };
  auto flag = [&](const char* name) -> std::optional<bool> {
    auto found = json.find(name);
    if (found == json.end() || !found->is_boolean()) return std::nullopt;
    return found->get<bool>();
  };
  // Memory values may be a count, null or absent.
  bool memory_ok = true;
  auto memory = [&](const char* name) -> std::optional<std::uint64_t> {
    auto found = json.find(name);
    if (found == json.end() || found->is_null()) return std::nullopt;
    if (!found->is_number_unsigned()) memory_ok = false;
    return memory_ok ? std::optional(found->get<std::uint64_t>()) : std::nullopt;
  };
  auto version = text_member("version");
  auto os = text_member("os");
  auto started = count("started_at");
  auto updated = count("updated_at");
  auto uptime = count("uptime_s");
  auto bodycam = flag("bodycam_sharing");
  auto recording = flag("recording");
  Heartbeat heartbeat;
  heartbeat.memory_mb = memory("memory_mb");
  heartbeat.peak_memory_mb = memory("peak_memory_mb");
  if (!version || !os || !started || !updated || !uptime || !bodycam || !recording || !memory_ok) return std::nullopt;
  heartbeat.version = *version;
  heartbeat.os = *os;
  heartbeat.started_at = *started;
  heartbeat.updated_at = *updated;
  heartbeat.uptime_s = *uptime;
  heartbeat.bodycam_sharing = *bodycam;
  heartbeat.recording = *recording;
  return heartbeat;
}

void write_heartbeat(const fs::path& marker, const Heartbeat& heartbeat) {
  nimbra::write_file_atomically(marker, heartbeat_json(heartbeat).dump(), nimbra::Links::Follow);
}

}  // namespace corvane
