#include "clips/clip_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "clips/clip_paths.h"

namespace corvane {

namespace {

constexpr std::uint64_t kLargestOffset = std::numeric_limits<off_t>::max();

nimbra::Error system_error() { return nimbra::make_error(std::strerror(errno)); }

}  // namespace

nimbra::Expected<std::uint64_t> clip_size(ClipsState& state, const std::string& path_or_token) {
  auto path = resolve_read_path(state, path_or_token);
  if (!path) return nimbra::make_error(path.error());
  struct stat info;
  if (::stat(path->c_str(), &info) != 0) return system_error();
  return static_cast<std::uint64_t>(info.st_size);
}

nimbra::Expected<nimbra::Bytes> read_clip_bytes(ClipsState& state, const std::string& path_or_token,
                                                std::uint64_t offset, std::uint64_t len) {
  auto path = resolve_read_path(state, path_or_token);
  if (!path) return nimbra::make_error(path.error());
  int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return system_error();
  // No file reaches past the largest offset the system can address, so an
  // offset beyond it lies past the end, and a range is cut where it ends.
  std::uint64_t wanted = offset > kLargestOffset ? 0 : std::min({len, kLargestClipRead, kLargestOffset - offset});
  nimbra::Bytes bytes(static_cast<std::size_t>(wanted));
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      nimbra::Error failed = system_error();
      ::close(fd);
      return failed;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  bytes.resize(done);
  return bytes;
}

}  // namespace corvane
