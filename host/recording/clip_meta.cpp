#include "recording/clip_meta.h"

#include <cmath>

#include "app/error_reports.h"
#include "nimbra/files.h"
#include "recording/recorder_log.h"
#include "recording/recording_files.h"

namespace corvane {

namespace fs = std::filesystem;

double rounded_marker_time(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

nimbra::Json clip_meta_json(const std::string& kind, const std::vector<double>& marker_seconds,
                            const std::vector<std::string>& track_names) {
  nimbra::Json markers = nimbra::Json::array();
  for (double seconds : marker_seconds) markers.push_back({{"t", rounded_marker_time(seconds)}});
  nimbra::Json meta = {{"v", 1}, {"kind", kind}, {"markers", std::move(markers)}};
  if (!track_names.empty()) meta["audioTracks"] = track_names;
  return meta;
}

std::vector<std::string> audio_track_names(int audio_tracks) {
  if (audio_tracks != 3) return {};
  return {"mix", "mic", "desktop"};
}

void write_clip_meta(const fs::path& video, const std::string& kind, const std::vector<double>& marker_seconds,
                     const std::vector<std::string>& track_names) {
  std::string text = clip_meta_json(kind, marker_seconds, track_names).dump();
  // The folder is the member's: a link in the sidecar's place is replaced,
  // never written through.
  nimbra::Status status = nimbra::write_file_atomically(sidecar_path(video, "meta.json"), text, nimbra::Links::Refuse);
  if (!status) {
    recorder_log(kDiagWarning, "writing marks failed: " + status.error());
  }
}

}  // namespace corvane
