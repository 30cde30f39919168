#include "recording/recording_disk_cap.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "recording/recording_files.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kCapUnit = 1'048'576;

struct Recording {
  fs::path path;
  std::uint64_t size = 0;
  fs::file_time_type written;
};

std::vector<Recording> recordings_in(const fs::path& folder) {
  std::vector<Recording> recordings;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    if (!is_recording_file_name(entry->path().filename().string())) continue;
    std::error_code unreadable;
    if (!entry->is_regular_file(unreadable)) continue;
    std::uint64_t size = entry->file_size(unreadable);
    if (unreadable) continue;
    fs::file_time_type written = entry->last_write_time(unreadable);
    if (unreadable) continue;
    recordings.push_back({entry->path(), size, written});
  }
  std::stable_sort(recordings.begin(), recordings.end(),
                   [](const Recording& a, const Recording& b) { return a.written < b.written; });
  return recordings;
}

}  // namespace

nimbra::Status remove_file(const fs::path& file) {
  // A file that is gone already counts as deleted.
  std::error_code error;
  fs::remove(file, error);
  if (error) return nimbra::make_error(error.message());
  return {};
}

std::uint64_t disk_cap_bytes(std::uint64_t disk_cap_mb) {
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
  return disk_cap_mb > kLargest / kCapUnit ? kLargest : disk_cap_mb * kCapUnit;
}

void apply_disk_cap(const fs::path& folder, std::uint64_t cap, const FileRemover& remove) {
  std::vector<Recording> recordings = recordings_in(folder);
  std::uint64_t total = 0;
  for (const Recording& recording : recordings) total += recording.size;
  for (const Recording& recording : recordings) {
    if (total <= cap) return;
    if (!remove(recording.path)) continue;
    // A sidecar that is missing or stays does no harm.
    remove(sidecar_path(recording.path, "meta.json"));
    remove(sidecar_path(recording.path, "edit.json"));
    total -= recording.size;
  }
}

}  // namespace corvane
