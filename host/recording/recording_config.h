#pragma once

#include <cstdint>
#include <string>

#include "nimbra/json.h"
#include "nimbra/result.h"

namespace corvane {

// The recorder's settings, sent with start_recording.
struct RecordingConfig {
  std::string mode;
  std::string folder;
  std::uint32_t target_height = 0;
  std::uint32_t clip_seconds = 0;
  std::uint32_t split_minutes = 0;
  std::uint64_t disk_cap_mb = 0;
  std::uint32_t bitrate_kbps = 0;
  bool include_mic = false;
  bool include_desktop_audio = false;
  bool overlay = false;
  std::string overlay_name;
  std::string overlay_subtitle;
  bool separate_audio_tracks = false;
  std::uint32_t buffer_seconds = 0;
};

// How a recording is kept, read from the config's `mode`; the numbers are
// the ones passed between the recorder's parts.
enum class RecordingMode {
  // One file for the whole recording.
  Continuous = 0,
  // A new file every few minutes, with the disk cap applied.
  Dashcam = 1,
  // Only saved clips stay; the picture goes into a rolling buffer.
  Clips = 2,
};

// An exact, case-sensitive match of "dashcam" or "clips"; every other value
// (the front end also sends "continuous" and "manual") records continuously.
RecordingMode recording_mode_of(const std::string& mode);

// From the object (the first nine fields required, the rest defaulted) or an
// array of the fields in order; the reader's message on failure.
nimbra::Expected<RecordingConfig> recording_config_from(const nimbra::Json& value);

}  // namespace corvane
