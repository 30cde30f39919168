#include "nimbra/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "nimbra/random.h"

namespace nimbra {

namespace fs = std::filesystem;

namespace {

Error failure(const fs::path& file, const char* action, int number) {
  Error error = make_error("cannot " + std::string(action) + " " + file.string() + ": " + std::strerror(number));
  errno = number;
  return error;
}

// The system's text alone, with errno kept for the caller.
Error system_failure(int number) {
  Error error = make_error(std::strerror(number));
  errno = number;
  return error;
}

Error not_regular() {
  Error error = make_error("not a regular file");
  errno = EINVAL;
  return error;
}

}  // namespace

Expected<OpenFile> open_regular_file(const fs::path& file, Links links) {
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
  OpenFile opened(::open(file.c_str(), flags));
  if (opened.fd() < 0) return system_failure(errno);
  struct stat info;
  if (::fstat(opened.fd(), &info) != 0) return system_failure(errno);
  if (!S_ISREG(info.st_mode)) return not_regular();
  return opened;
}

Expected<std::string> read_regular_file(const fs::path& file, std::uint64_t largest, Links links) {
  auto opened = open_regular_file(file, links);
  if (!opened) return make_error("cannot read " + file.string() + ": " + opened.error());
  struct stat info;
  if (::fstat(opened->fd(), &info) != 0) return failure(file, "read", errno);
  auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > largest) {
    return make_error("cannot read " + file.string() + ": larger than " + std::to_string(largest) + " bytes");
  }
  // A file that grows after the check is still read no further than its
  // measured size.
  std::string text(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t got = ::read(opened->fd(), text.data() + done, text.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failure(file, "read", errno);
    if (got == 0) return make_error("cannot read " + file.string() + ": it shrank while read");
    done += static_cast<std::size_t>(got);
  }
  return text;
}

bool write_all(int fd, const void* data, std::size_t size, const WriteCall& write_call) {
  const auto* next = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t written = write_call(fd, next, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    if (written == 0) {
      errno = ENOSPC;
      return false;
    }
    next += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

Expected<OpenFile> create_new_file(const fs::path& file) {
  OpenFile created(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (created.fd() < 0) return system_failure(errno);
  return created;
}

Status write_file_atomically(const fs::path& file, std::string_view data, Links links, const WriteCall& write_call) {
  fs::path target = file;
  struct stat existing;
  bool exists = ::lstat(file.c_str(), &existing) == 0;
  if (exists && S_ISLNK(existing.st_mode) && links == Links::Follow) {
    std::error_code error;
    target = fs::weakly_canonical(file, error);
    if (error) return make_error("cannot write " + file.string() + ": " + error.message());
    exists = ::stat(target.c_str(), &existing) == 0;
  }
  // A name of its own per write: two writers of one file never share a
  // temporary file, and the last rename wins whole. A rename replaces a link
  // planted meanwhile instead of writing through it.
  fs::path temporary = target;
  temporary += std::string(kTemporaryMark) + random_hex(kTemporaryDigits);
  auto created = create_new_file(temporary);
  if (!created) return failure(file, "write", errno);
  if (exists && S_ISREG(existing.st_mode)) ::fchmod(created->fd(), existing.st_mode & 07777);
  int number = 0;
  if (!write_all(created->fd(), data.data(), data.size(), write_call) || ::fsync(created->fd()) != 0) number = errno;
  if (int closed = created->close(); closed != 0 && number == 0) number = closed;
  if (number == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) number = errno;
  if (number == 0) return Status::success();
  ::unlink(temporary.c_str());
  return failure(file, "write", number);
}

Status append_to_file(const fs::path& file, std::string_view data, Links links) {
  int flags = O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
  OpenFile opened(::open(file.c_str(), flags, 0666));
  if (opened.fd() < 0) return failure(file, "write", errno);
  struct stat info;
  if (::fstat(opened.fd(), &info) != 0) return failure(file, "write", errno);
  if (!S_ISREG(info.st_mode)) return make_error("cannot write " + file.string() + ": " + not_regular().message);
  if (!write_all(opened.fd(), data.data(), data.size())) return failure(file, "write", errno);
  if (int closed = opened.close(); closed != 0) return failure(file, "write", closed);
  return Status::success();
}

bool is_temporary_name(std::string_view name) {
  std::size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark == 0) return false;
  std::string_view digits = name.substr(mark + kTemporaryMark.size());
  return digits.size() == kTemporaryDigits && digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

void report_ignored_file(const fs::path& file, const std::string& why) {
  static std::mutex mutex;
  static std::set<fs::path> reported;
  std::lock_guard lock(mutex);
  if (!reported.insert(file).second) return;
  std::fprintf(stderr, "nimbra: ignoring %s: %s\n", file.c_str(), why.c_str());
}

}  // namespace nimbra
