#include "recording/recording_disk_cap.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "recording/recording_files.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kCapUnit = 1'048'576;

bool written_before(const nimbra::OwnFolder::File& a, const nimbra::OwnFolder::File& b) {
  return a.changed.tv_sec != b.changed.tv_sec ? a.changed.tv_sec < b.changed.tv_sec
                                              : a.changed.tv_nsec < b.changed.tv_nsec;
}

}  // namespace

nimbra::Status remove_file(const fs::path& file) {
  // A file that is gone already counts as deleted.
  std::error_code error;
  fs::remove(file, error);
  if (error) return nimbra::make_error(error.message());
  return {};
}

nimbra::Status remove_own_file(const nimbra::OwnFolder& folder, const nimbra::OwnFolder::File& file) {
  return folder.remove(file);
}

std::uint64_t disk_cap_bytes(std::uint64_t disk_cap_mb) {
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
  return disk_cap_mb > kLargest / kCapUnit ? kLargest : disk_cap_mb * kCapUnit;
}

void apply_disk_cap(const fs::path& folder, std::uint64_t cap, const OwnFileRemover& remove) {
  auto opened = nimbra::OwnFolder::open(folder);
  if (!opened) return;
  std::vector<nimbra::OwnFolder::File> recordings = opened->files(is_recording_file_name);
  std::stable_sort(recordings.begin(), recordings.end(), written_before);
  std::uint64_t total = 0;
  for (const auto& recording : recordings) total += recording.size;
  for (const auto& recording : recordings) {
    if (total <= cap) return;
    if (!remove(*opened, recording)) continue;
    // A sidecar that is missing, or is not a file of the recorder's, stays.
    for (const char* sidecar : {"meta.json", "edit.json"}) {
      if (auto file = opened->find(sidecar_path(recording.name, sidecar).string())) remove(*opened, *file);
    }
    total -= recording.size;
  }
}

}  // namespace corvane
