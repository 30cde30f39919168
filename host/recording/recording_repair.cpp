#include "recording/recording_repair.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/error_reports.h"
#include "nimbra/files.h"
#include "recording/clip_meta.h"
#include "recording/fragment_decode_check.h"
#include "recording/fragmented_mp4.h"
#include "recording/mp4_writer.h"
#include "recording/recorder_log.h"
#include "recording/recording_files.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPartSuffix = ".part";

// The recorder's own unfinished files: a recording's or a saved clip's name,
// stamp included, and ".part". A member's "bodycam-ride.mp4.part" is no such
// file, nor are clip-buffer segments, which their own sweep handles.
bool is_unfinished_recording(std::string_view name) {
  if (!name.ends_with(kPartSuffix)) return false;
  std::string_view video = name.substr(0, name.size() - kPartSuffix.size());
  if (video.starts_with(kSavedClipPrefix)) {
    return is_recording_file_name(std::string(kRecordingPrefix) + std::string(video.substr(strlen(kSavedClipPrefix))));
  }
  return is_recording_file_name(video);
}

// The open file under a name that reaches it whatever has its name by now.
fs::path path_of_open(const nimbra::OpenFile& file) { return "/proc/self/fd/" + std::to_string(file.fd()); }

nimbra::Status append(const nimbra::OpenFile& file, const std::string& bytes) {
  if (::lseek(file.fd(), 0, SEEK_END) < 0 || !nimbra::write_all(file.fd(), bytes.data(), bytes.size())) {
    return nimbra::make_error("writing the fragment index failed");
  }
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

// Everything is done on the file that was listed, opened once: a link or
// another file put in its name meanwhile is neither read nor written.
nimbra::Expected<fs::path> repair_in(const nimbra::OwnFolder& folder, const nimbra::OwnFolder::File& part) {
  const std::string final_name = part.name.substr(0, part.name.size() - kPartSuffix.size());
  auto file = folder.open_file(part, O_RDWR);
  if (!file) return nimbra::make_error(file.error());
  auto scan = scan_fragmented_mp4(path_of_open(*file));
  if (!scan) return nimbra::make_error(scan.error());
  if (!scan->finished && scan->fragments.empty()) return nimbra::make_error("no whole fragment");
  if (folder.holds(final_name)) return nimbra::make_error(final_name + " already exists");
  if (nimbra::Status torn = check_only_the_end_is_torn(path_of_open(*file), *scan); !torn) {
    return nimbra::make_error(torn.error());
  }
  if (nimbra::Status playable = check_fragment_video_decodes(path_of_open(*file), *scan); !playable) {
    return nimbra::make_error(playable.error());
  }
  if (::ftruncate(file->fd(), static_cast<off_t>(scan->whole_end)) != 0) {
    return nimbra::make_error(std::string("cutting the torn end: ") + std::strerror(errno));
  }
  if (!scan->finished) {
    if (nimbra::Status written = append(*file, fragment_index_box(scan->points)); !written) {
      return nimbra::make_error(written.error());
    }
  }
  if (nimbra::Status renamed = folder.rename(part.name, final_name); !renamed) {
    return nimbra::make_error("rename: " + renamed.error());
  }
  fs::path final_path = folder.path() / final_name;
  if (!folder.holds(sidecar_path(final_name, "meta.json").string())) {
    write_clip_meta(final_path, kRecordingKind, {}, audio_track_names(scan->audio_tracks));
  }
  return final_path;
}

}  // namespace

nimbra::Expected<fs::path> repair_unfinished_recording(const fs::path& part) {
  auto folder = nimbra::OwnFolder::open(part.parent_path().empty() ? "." : part.parent_path());
  if (!folder) return nimbra::make_error(folder.error());
  auto file = folder->find(part.filename().string());
  if (!file) return nimbra::make_error(file.error());
  return repair_in(*folder, *file);
}

void repair_unfinished_recordings(const fs::path& folder) {
  auto opened = nimbra::OwnFolder::open(folder);
  if (!opened) return;
  for (const nimbra::OwnFolder::File& part : opened->files(is_unfinished_recording)) {
    if (is_live_part(folder / part.name)) continue;
    auto repaired = repair_in(*opened, part);
    if (repaired) {
      recorder_log(kDiagInfo, "repaired an unfinished recording: " + repaired->filename().string());
      continue;
    }
    // What cannot be played is the recorder's own leftover; one whose final
    // name is taken stays, as that file may be the member's.
    const std::string final_name = part.name.substr(0, part.name.size() - kPartSuffix.size());
    if (opened->holds(final_name) || !opened->remove(part)) {
      recorder_log(kDiagWarning,
                   "kept an unfinished recording that cannot be repaired: " + part.name + ": " + repaired.error());
    } else {
      recorder_log(kDiagInfo,
                   "removed an unfinished recording that cannot be repaired: " + part.name + ": " + repaired.error());
    }
  }
}

}  // namespace corvane
