#include "clips/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace corvane {

std::optional<std::string> read_regular_file(const std::filesystem::path& file, off_t largest, Links links) {
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
  int fd = ::open(file.c_str(), flags);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> text;
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= largest) {
    // A file that grows after the check is still read no further than its
    // measured size.
    text.emplace(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < text->size()) {
      ssize_t got = ::read(fd, text->data() + done, text->size() - done);
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    if (done < text->size()) text.reset();
  }
  ::close(fd);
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

}  // namespace corvane
