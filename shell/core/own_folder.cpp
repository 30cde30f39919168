#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "nimbra/files.h"

namespace nimbra {

namespace fs = std::filesystem;

namespace {

// When this program started, as near as the file clock tells: set while the
// program loads.
const struct timespec kProgramStart = [] {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}();

Error folder_failure(int number) {
  Error error = make_error(std::strerror(number));
  errno = number;
  return error;
}

// One name directly inside the folder: no separator, and neither "." nor "..".
bool is_plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

OwnFolder::File file_of(std::string name, const struct stat& info) {
  return {std::move(name), static_cast<std::uint64_t>(info.st_size), info.st_mtim, info.st_dev, info.st_ino};
}

// The names of the folder's entries, read through a descriptor of its own so
// that the folder's descriptor keeps its place.
std::vector<std::string> entry_names(int folder_fd) {
  std::vector<std::string> names;
  int listing_fd = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing_fd < 0) return names;
  DIR* listing = ::fdopendir(listing_fd);
  if (listing == nullptr) {
    ::close(listing_fd);
    return names;
  }
  while (const struct dirent* entry = ::readdir(listing)) {
    std::string name = entry->d_name;
    if (is_plain_name(name)) names.push_back(std::move(name));
  }
  ::closedir(listing);
  return names;
}

}  // namespace

Expected<OwnFolder> OwnFolder::open(const fs::path& folder) {
  OpenFile fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.fd() < 0) return folder_failure(errno);
  return OwnFolder(std::move(fd), folder);
}

Expected<OwnFolder> OwnFolder::open_folder(std::string_view name) const {
  if (!is_plain_name(name)) return folder_failure(EINVAL);
  std::string text(name);
  OpenFile fd(::openat(fd_.fd(), text.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.fd() < 0) return folder_failure(errno);
  return OwnFolder(std::move(fd), path_ / text);
}

Expected<OwnFolder::File> OwnFolder::find(std::string_view name) const {
  if (!is_plain_name(name)) return folder_failure(EINVAL);
  struct stat info;
  if (::fstatat(fd_.fd(), std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return folder_failure(errno);
  if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return folder_failure(EINVAL);
  return file_of(std::string(name), info);
}

std::vector<OwnFolder::File> OwnFolder::files(const OwnNames& own) const {
  std::vector<File> found;
  for (std::string& name : entry_names(fd_.fd())) {
    if (!own(name)) continue;
    if (auto file = find(name)) found.push_back(std::move(*file));
  }
  return found;
}

std::vector<std::string> OwnFolder::folders(const OwnNames& own) const {
  std::vector<std::string> found;
  for (std::string& name : entry_names(fd_.fd())) {
    struct stat info;
    if (!own(name) || ::fstatat(fd_.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(info.st_mode)) found.push_back(std::move(name));
  }
  return found;
}

bool OwnFolder::holds(std::string_view name) const {
  struct stat info;
  return is_plain_name(name) && ::fstatat(fd_.fd(), std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

Expected<OpenFile> OwnFolder::open_file(const File& file, int flags) const {
  if (!is_plain_name(file.name)) return folder_failure(EINVAL);
  // Never through a link, and never waiting on a pipe put in its place; what
  // was opened is checked, not the name again.
  OpenFile opened(::openat(fd_.fd(), file.name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (opened.fd() < 0) return folder_failure(errno);
  struct stat info;
  if (::fstat(opened.fd(), &info) != 0) return folder_failure(errno);
  if (!S_ISREG(info.st_mode) || info.st_dev != file.device || info.st_ino != file.inode) {
    return folder_failure(EINVAL);
  }
  // A second name of a file elsewhere in the system is not written through.
  if ((flags & O_ACCMODE) != O_RDONLY && info.st_nlink != 1) return folder_failure(EMLINK);
  // Reads and writes of a regular file wait as they always do.
  ::fcntl(opened.fd(), F_SETFL, ::fcntl(opened.fd(), F_GETFL) & ~O_NONBLOCK);
  return opened;
}

Expected<OpenFile> OwnFolder::open_file(std::string_view name, int flags) const {
  auto file = find(name);
  if (!file) return make_error(file.error());
  return open_file(*file, flags);
}

Status OwnFolder::remove(const File& file) const {
  auto now = find(file.name);
  if (!now) return errno == ENOENT ? Status::success() : Status(make_error(now.error()));
  if (now->device != file.device || now->inode != file.inode) return folder_failure(EINVAL);
  if (::unlinkat(fd_.fd(), file.name.c_str(), 0) != 0 && errno != ENOENT) return folder_failure(errno);
  return Status::success();
}

Status OwnFolder::remove_regular(std::string_view name) const {
  auto file = find(name);
  if (!file) return errno == ENOENT ? Status::success() : Status(make_error(file.error()));
  return remove(*file);
}

Status OwnFolder::remove_folder(std::string_view name) const {
  if (!is_plain_name(name)) return folder_failure(EINVAL);
  std::string text(name);
  struct stat info;
  if (::fstatat(fd_.fd(), text.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? Status::success() : folder_failure(errno);
  }
  if (S_ISDIR(info.st_mode)) {
    auto inner = open_folder(text);
    if (!inner) return make_error(inner.error());
    for (const std::string& entry : entry_names(inner->fd_.fd())) {
      if (Status removed = inner->remove_folder(entry); !removed) return removed;
    }
  }
  if (::unlinkat(fd_.fd(), text.c_str(), S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0) != 0 && errno != ENOENT) {
    return folder_failure(errno);
  }
  return Status::success();
}

Status OwnFolder::rename(std::string_view from, std::string_view to) const {
  if (!is_plain_name(from) || !is_plain_name(to)) return folder_failure(EINVAL);
  std::string old_name(from), new_name(to);
  if (::renameat2(fd_.fd(), old_name.c_str(), fd_.fd(), new_name.c_str(), RENAME_NOREPLACE) == 0) {
    return Status::success();
  }
  if (errno != EINVAL) return folder_failure(errno);
  // File systems without the flag: the name is looked at first, which leaves
  // a moment in which another writer could take it.
  if (holds(new_name)) return folder_failure(EEXIST);
  if (::renameat(fd_.fd(), old_name.c_str(), fd_.fd(), new_name.c_str()) != 0) return folder_failure(errno);
  return Status::success();
}

bool changed_before_start(const OwnFolder::File& file) {
  return file.changed.tv_sec < kProgramStart.tv_sec ||
         (file.changed.tv_sec == kProgramStart.tv_sec && file.changed.tv_nsec < kProgramStart.tv_nsec);
}

void sweep_leftovers(const OwnFolder& folder, const OwnNames& own) {
  auto leftover = [&](std::string_view name) { return is_temporary_name(name) || (own && own(name)); };
  for (const OwnFolder::File& file : folder.files(leftover)) {
    if (changed_before_start(file)) folder.remove(file);
  }
}

void sweep_leftovers(const fs::path& folder, const OwnNames& own) {
  if (auto opened = OwnFolder::open(folder)) sweep_leftovers(*opened, own);
}

}  // namespace nimbra
