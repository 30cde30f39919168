#include "recording/clip_meta.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/error_reports.h"
#include "recording/recorder_log.h"
#include "recording/recording_files.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

nimbra::Status write_whole_file(const fs::path& path, const std::string& text) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return nimbra::make_error(std::strerror(errno));
  bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  int write_error = errno;
  if (std::fclose(out) != 0 && written) {
    written = false;
    write_error = errno;
  }
  if (!written) return nimbra::make_error(std::strerror(write_error));
  return {};
}

nimbra::Status replace_file(const fs::path& path, const std::string& text) {
  fs::path part = part_path(path);
  nimbra::Status status = write_whole_file(part, text);
  if (status) {
    std::error_code error;
    fs::rename(part, path, error);
    if (!error) return status;
    status = nimbra::make_error(error.message());
  }
  std::error_code ignored;
  fs::remove(part, ignored);
  return status;
}

}  // namespace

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
  if (nimbra::Status status = replace_file(sidecar_path(video, "meta.json"), text); !status) {
    recorder_log(kDiagWarning, "writing marks failed: " + status.error());
  }
}

}  // namespace corvane
