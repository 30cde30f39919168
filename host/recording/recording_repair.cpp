#include "recording/recording_repair.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/error_reports.h"
#include "recording/clip_meta.h"
#include "recording/fragment_decode_check.h"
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

// A crash tears off at most the fragment being written, or the index being
// appended: the unread bytes hold no start of a fragment after their first.
// A later one means damage before the end: cutting there would throw away
// the good fragments after it. (Fragments differ in size, as their pictures
// do, so the count of unread bytes tells nothing.)
nimbra::Status check_only_the_end_is_torn(const fs::path& file, const FragmentScan& scan) {
  constexpr std::string_view kFragmentBox = "moof";
  // The box type of a fragment that begins where the whole ones end is its own.
  const std::uint64_t from = scan.whole_end + 8;
  if (scan.file_size <= from) return {};
  std::ifstream in(file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(from));
  std::string carried;
  std::vector<char> chunk(1 << 16);
  std::uint64_t at = from;
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    std::string window = carried + std::string(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (std::size_t found = window.find(kFragmentBox); found != std::string::npos) {
      return nimbra::make_error("unreadable data at byte " + std::to_string(scan.whole_end) +
                                " is followed by another fragment at byte " +
                                std::to_string(at - carried.size() + found - 4));
    }
    at += static_cast<std::uint64_t>(in.gcount());
    carried = window.substr(window.size() - std::min<std::size_t>(window.size(), kFragmentBox.size() - 1));
  }
  return {};
}

}  // namespace

nimbra::Expected<fs::path> repair_unfinished_recording(const fs::path& part) {
  fs::path final_path = part.parent_path() / part.stem();
  auto scan = scan_fragmented_mp4(part);
  if (!scan) return nimbra::make_error(scan.error());
  if (!scan->finished && scan->fragments.empty()) return nimbra::make_error("no whole fragment");
  std::error_code error;
  if (fs::exists(final_path, error)) return nimbra::make_error(final_path.filename().string() + " already exists");
  if (nimbra::Status torn = check_only_the_end_is_torn(part, *scan); !torn) return nimbra::make_error(torn.error());
  if (nimbra::Status playable = check_fragment_video_decodes(part, *scan); !playable) {
    return nimbra::make_error(playable.error());
  }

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
      continue;
    }
    // What cannot be played is the recorder's own leftover; one whose final
    // name is taken stays, as that file may be the member's.
    std::error_code kept;
    if (fs::exists(part.parent_path() / part.stem(), kept) || !fs::remove(part, kept)) {
      recorder_log(kDiagWarning, "kept an unfinished recording that cannot be repaired: " + part.filename().string() +
                                     ": " + repaired.error());
    } else {
      recorder_log(kDiagInfo, "removed an unfinished recording that cannot be repaired: " + part.filename().string() +
                                  ": " + repaired.error());
    }
  }
}

}  // namespace corvane
