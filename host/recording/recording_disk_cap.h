#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "nimbra/files.h"
#include "nimbra/result.h"

namespace corvane {

// Deletes one file; the system's reason when it cannot. One that is not
// there counts as deleted.
using FileRemover = std::function<nimbra::Status(const std::filesystem::path&)>;
nimbra::Status remove_file(const std::filesystem::path& file);

// The cap in bytes for `diskCapMb` units of 1,048,576 bytes, at most the
// largest count; 0 means none.
std::uint64_t disk_cap_bytes(std::uint64_t disk_cap_mb);

// Deletes one of the recorder's own files of a folder, when it still is the
// file listed; the system's reason when it cannot.
using OwnFileRemover = std::function<nimbra::Status(const nimbra::OwnFolder&, const nimbra::OwnFolder::File&)>;
nimbra::Status remove_own_file(const nimbra::OwnFolder& folder, const nimbra::OwnFolder::File& file);

// Keeps the recordings in `folder` within `cap` bytes: while their sizes add
// up to more, the oldest by last write goes, with its two sidecars. Only
// finished recordings ("bodycam-" + file stamp + ".mp4", regular files of
// this user) count and go: saved clips, exports, imports, links of those
// names and every other file stay and are not counted. A recording that
// cannot be deleted is passed over.
void apply_disk_cap(const std::filesystem::path& folder, std::uint64_t cap,
                    const OwnFileRemover& remove = remove_own_file);

}  // namespace corvane
