#include "recording/recording_repair.h"

#include <fstream>

#include "app/error_reports.h"
#include "recording/clip_meta.h"
#include "recording/fragmented_mp4.h"
#include "recording/mp4_writer.h"
#include "recording/recorder_log.h"
#include "recording/recording_files.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPartSuffix = ".mp4.part";

bool is_unfinished_recording(const std::string& name) {
  return name.starts_with(kRecordingPrefix) && !name.starts_with(kClipBufferPrefix) && name.ends_with(kPartSuffix);
}

nimbra::Status append(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return nimbra::make_error("writing the fragment index failed");
  return {};
}

}  // namespace

nimbra::Expected<fs::path> repair_unfinished_recording(const fs::path& part) {
  fs::path final_path = part.parent_path() / part.stem();
  auto scan = scan_fragmented_mp4(part);
  if (!scan) return nimbra::make_error(scan.error());
  if (!scan->finished && scan->whole_fragments == 0) return nimbra::make_error("no whole fragment");
  std::error_code error;
  if (fs::exists(final_path, error)) return nimbra::make_error(final_path.filename().string() + " already exists");

  fs::resize_file(part, scan->whole_end, error);
  if (error) return nimbra::make_error("cutting the torn end: " + error.message());
  if (!scan->finished) {
    if (nimbra::Status written = append(part, fragment_index_box(scan->points)); !written) {
      return nimbra::make_error(written.error());
    }
  }
  fs::rename(part, final_path, error);
  if (error) return nimbra::make_error("rename: " + error.message());
  if (!fs::exists(sidecar_path(final_path, "meta.json"), error)) {
    write_clip_meta(final_path, kRecordingKind, {}, audio_track_names(scan->audio_tracks));
  }
  return final_path;
}

void repair_unfinished_recordings(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const fs::path& part = entry->path();
    if (!is_unfinished_recording(part.filename().string()) || is_live_part(part)) continue;
    auto repaired = repair_unfinished_recording(part);
    if (repaired) {
      recorder_log(kDiagInfo, "repaired an unfinished recording: " + repaired->filename().string());
    } else {
      recorder_log(kDiagWarning, "kept an unfinished recording that cannot be repaired: " + part.filename().string() +
                                     ": " + repaired.error());
    }
  }
}

}  // namespace corvane
