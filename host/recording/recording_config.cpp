#include "recording/recording_config.h"

#include <limits>

#include "commands/args.h"

namespace corvane {

namespace {

using nimbra::Expected;
using nimbra::Json;

constexpr std::uint32_t kU32Max = std::numeric_limits<std::uint32_t>::max();

// Optional fields arrive as null when they were left out.
Expected<bool> read_flag(const Json& value, bool optional) {
  if (optional && value.is_null()) return false;
  if (!value.is_boolean()) return nimbra::make_error("invalid type: expected a boolean");
  return value.get<bool>();
}

Expected<std::string> read_text(const Json& value, bool optional) {
  if (optional && value.is_null()) return std::string();
  if (!value.is_string()) return nimbra::make_error("invalid type: expected a string");
  return value.get<std::string>();
}

Expected<std::uint64_t> read_count(const Json& value, std::uint64_t max, const char* kind, bool optional) {
  if (optional && value.is_null()) return std::uint64_t{0};
  return read_unsigned(value, max, kind);
}

}  // namespace

RecordingMode recording_mode_of(const std::string& mode) {
  if (mode == "dashcam") return RecordingMode::Dashcam;
  if (mode == "clips") return RecordingMode::Clips;
  return RecordingMode::Continuous;
}

Expected<RecordingConfig> recording_config_from(const Json& value) {
  static const std::vector<std::string> kFields = {
      "mode",        "folder",          "targetHeight",        "clipSeconds",         "splitMinutes",
      "diskCapMb",   "bitrateKbps",     "includeMic",          "includeDesktopAudio", "overlay",
      "overlayName", "overlaySubtitle", "separateAudioTracks", "bufferSeconds"};
  auto fields = record_fields(value, kFields, 9);
  if (!fields) return nimbra::make_error(fields.error());
  const auto& f = *fields;
  RecordingConfig config;
  std::string failure;
  auto take_text = [&](int i, std::string& out, bool optional) {
    auto read = read_text(f[i], optional);
    if (!read && failure.empty()) failure = read.error() + " for `" + kFields[i] + "`";
    if (read) out = *read;
  };
  auto take_count = [&](int i, auto& out, std::uint64_t max, const char* kind, bool optional) {
    auto read = read_count(f[i], max, kind, optional);
    if (!read && failure.empty()) failure = read.error() + " for `" + kFields[i] + "`";
    if (read) out = static_cast<std::remove_reference_t<decltype(out)>>(*read);
  };
  auto take_flag = [&](int i, bool& out, bool optional) {
    auto read = read_flag(f[i], optional);
    if (!read && failure.empty()) failure = read.error() + " for `" + kFields[i] + "`";
    if (read) out = *read;
  };
  take_text(0, config.mode, false);
  take_text(1, config.folder, false);
  take_count(2, config.target_height, kU32Max, "u32", false);
  take_count(3, config.clip_seconds, kU32Max, "u32", false);
  take_count(4, config.split_minutes, kU32Max, "u32", false);
  take_count(5, config.disk_cap_mb, std::numeric_limits<std::uint64_t>::max(), "u64", false);
  take_count(6, config.bitrate_kbps, kU32Max, "u32", false);
  take_flag(7, config.include_mic, false);
  take_flag(8, config.include_desktop_audio, false);
  take_flag(9, config.overlay, true);
  take_text(10, config.overlay_name, true);
  take_text(11, config.overlay_subtitle, true);
  take_flag(12, config.separate_audio_tracks, true);
  take_count(13, config.buffer_seconds, kU32Max, "u32", true);
  if (!failure.empty()) return nimbra::make_error(failure);
  return config;
}

}  // namespace corvane
