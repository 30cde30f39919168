#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "nimbra/open_file.h"
#include "nimbra/result.h"

namespace nimbra {

// Every file this program reads or writes in a folder goes through the
// opener and the writers below, so that a pipe, a device or a planted link
// of a file's name is met by the same rules everywhere.

// What a folder's rule does with a symbolic link of a file's name. Folders a
// member or a page names (the clip folder, picked files) refuse them, so
// that nothing leads reads or writes out of them; the program's own settings
// follow them, as members keep such files elsewhere on purpose.
enum class Links { Follow, Refuse };

// Opens a file for reading without waiting, so that a pipe or a device of
// that name cannot stall the caller, and answers it only when the open
// descriptor is a regular file. With Links::Refuse a link of that name is
// refused, not followed. A failure answers the system's text, or "not a
// regular file", with errno set.
Expected<OpenFile> open_regular_file(const std::filesystem::path& file, Links links);

// The whole content of a regular file of at most `largest` bytes, opened as
// open_regular_file does; refused when larger or when it cannot be read to
// its measured size.
Expected<std::string> read_regular_file(const std::filesystem::path& file, std::uint64_t largest, Links links);

// The most a settings file of the program's own (window places, settings,
// the session marker, desktop lists) may hold; none comes near it.
inline constexpr std::uint64_t kLargestSettingsFile = 4 << 20;

// The call that writes bytes into a file; tests give one that fails.
using WriteCall = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// Writes all `size` bytes at the file's position, again after interruptions
// and short writes. False with errno set when a write fails; a write that
// takes nothing counts as a full disk.
bool write_all(int fd, const void* data, std::size_t size, const WriteCall& write_call = ::write);

// Creates a file that did not exist, for writing: never through a link, and
// failing with "File exists" (errno EEXIST) when anything has the name, so
// two writers never share one file.
Expected<OpenFile> create_new_file(const std::filesystem::path& file);

// The mark in the name of every temporary file write_file_atomically makes,
// and the number of random hexadecimal digits after it.
inline constexpr std::string_view kTemporaryMark = ".tmp-";
inline constexpr std::size_t kTemporaryDigits = 16;

// Whether a name is one write_file_atomically gives its temporary files.
bool is_temporary_name(std::string_view name);

// Removes this program's own leftovers of earlier runs from a folder: files
// named as write_file_atomically names its temporary files, or as `own`
// accepts, last changed before this program started. Anything else, a link
// or a folder too, stays: a member's file is never taken for one.
void sweep_leftovers(const std::filesystem::path& folder,
                     const std::function<bool(std::string_view name)>& own = nullptr);

// Replaces the whole file with `data`, so that a reader, or the next start
// after a kill or a power cut, finds either the old file or the new one and
// never a part: the bytes go to a temporary file of its own name in the same
// folder (created as create_new_file does), are flushed to disk, and the
// temporary file is renamed over the old one. An existing file keeps its
// permissions. Under Links::Follow a link of that name stays and its target
// is replaced; under Links::Refuse the link itself is replaced, so nothing is
// ever written through it.
Status write_file_atomically(const std::filesystem::path& file, std::string_view data, Links links,
                             const WriteCall& write_call = ::write);

// Adds `data` at the end of a regular file, creating it when missing; opened
// as open_regular_file does, so a pipe of that name is refused, not waited on.
Status append_to_file(const std::filesystem::path& file, std::string_view data, Links links);

// Says on the error output, once per file and run, that a file of an earlier
// run is left unused and why; the caller goes on as if it were missing.
void report_ignored_file(const std::filesystem::path& file, const std::string& why);

}  // namespace nimbra
