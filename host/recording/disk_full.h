#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace corvane {

// Where a recording ran out of room, and the room left there.
struct DiskFull {
  std::filesystem::path folder;
  std::uint64_t free_bytes = 0;
};

// Whether `error`, met writing into `folder`, is the disk filling up: the
// system said so, or the folder has less than 16 MB free (a full disk makes
// some steps fail with other words). None when the free space cannot be
// read either.
std::optional<DiskFull> disk_full_at(const std::filesystem::path& folder, const std::string& error);

}  // namespace corvane
