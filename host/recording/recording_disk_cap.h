#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "nimbra/result.h"

namespace corvane {

// Deletes one file; the system's reason when it cannot. One that is not
// there counts as deleted.
using FileRemover = std::function<nimbra::Status(const std::filesystem::path&)>;
nimbra::Status remove_file(const std::filesystem::path& file);

// The cap in bytes for `diskCapMb` units of 1,048,576 bytes, at most the
// largest count; 0 means none.
std::uint64_t disk_cap_bytes(std::uint64_t disk_cap_mb);

// Keeps the recordings in `folder` within `cap` bytes: while their sizes add
// up to more, the oldest by last write goes, with its two sidecars. Only
// recordings ("bodycam-" + file stamp + ".mp4") count and go: saved clips,
// exports, imports and every other file stay and are not counted. A
// recording that cannot be deleted is passed over.
void apply_disk_cap(const std::filesystem::path& folder, std::uint64_t cap, const FileRemover& remove = remove_file);

}  // namespace corvane
