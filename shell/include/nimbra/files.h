#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// Which names of a folder are this program's own: a prefix it gives and a
// mark it writes into them (a stamp, a random part), never a bare ending a
// member's file may share.
using OwnNames = std::function<bool(std::string_view name)>;

// A folder that holds a member's files beside the program's own (the clip
// folder, the recordings, map tiles, the program's folder for updates). Every
// file is reached relative to the folder's open descriptor and never through a
// link; only regular files of this user, named as the caller's rule accepts,
// are listed, and the program reads, writes, renames and deletes nothing else
// there. The folder itself is the one its path named when it was opened (the
// member may keep it behind a link); a sub-folder is never a link.
class OwnFolder {
 public:
  // A regular file of the folder as it was listed.
  struct File {
    std::string name;
    std::uint64_t size = 0;
    struct timespec changed {};
    dev_t device = 0;
    ino_t inode = 0;
  };

  // The folder, or the system's reason it cannot be opened (not a folder too).
  static Expected<OwnFolder> open(const std::filesystem::path& folder);
  // A folder directly inside this one; a link of that name is refused.
  Expected<OwnFolder> open_folder(std::string_view name) const;

  const std::filesystem::path& path() const { return path_; }

  // The regular files named as `own` accepts: links, pipes, devices and
  // folders of those names are passed over, and so are files of other users.
  std::vector<File> files(const OwnNames& own) const;
  // The names of the folders directly inside that `own` accepts, links aside.
  std::vector<std::string> folders(const OwnNames& own) const;
  // Whether anything, a dangling link too, has that name.
  bool holds(std::string_view name) const;
  // The regular file of this user of that name; a link, a pipe or a folder
  // of that name is refused.
  Expected<File> find(std::string_view name) const;
  // The listed file, when it still is that file; never through a link and
  // never waiting on what replaced it. `flags` adds to O_RDONLY or O_RDWR.
  Expected<OpenFile> open_file(const File& file, int flags) const;
  // A regular file of that name, opened as open_file opens a listed one.
  Expected<OpenFile> open_file(std::string_view name, int flags) const;
  // Deletes the listed file, when it still is that file.
  Status remove(const File& file) const;
  // Deletes the regular file of that name, when there is one; a link, a
  // folder or a pipe of that name stays.
  Status remove_regular(std::string_view name) const;
  // Deletes a folder of that name with all it holds, following no link: a
  // link inside, or of that name, goes itself and what it leads to stays.
  Status remove_folder(std::string_view name) const;
  // Gives a file another name in the folder, never replacing what has it.
  Status rename(std::string_view from, std::string_view to) const;

 private:
  OwnFolder(OpenFile fd, std::filesystem::path path) : fd_(std::move(fd)), path_(std::move(path)) {}

  OpenFile fd_;
  std::filesystem::path path_;
};

// Whether a file was last changed before this program started: one changed
// since may be being written, by this program or another, and is no leftover.
bool changed_before_start(const OwnFolder::File& file);

// Removes this program's own leftovers of earlier runs from a folder: files
// named as write_file_atomically names its temporary files, or as `own`
// accepts, last changed before this program started. Anything else, a link
// or a folder too, stays: a member's file is never taken for one.
void sweep_leftovers(const std::filesystem::path& folder, const OwnNames& own = nullptr);
void sweep_leftovers(const OwnFolder& folder, const OwnNames& own = nullptr);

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
