#include "clips/clip_bytes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "clips/clip_paths.h"
#include "nimbra/files.h"

namespace corvane {

namespace {

constexpr std::uint64_t kLargestOffset = std::numeric_limits<off_t>::max();

nimbra::Error system_error() { return nimbra::make_error(std::strerror(errno)); }

// A clip path is canonical already, so a link there is one planted since;
// a picked file is wherever the member found it, a link they chose too.
nimbra::Expected<nimbra::OpenFile> open_clip(ClipsState& state, const std::string& path_or_token) {
  auto path = resolve_read_path(state, path_or_token);
  if (!path) return nimbra::make_error(path.error());
  return nimbra::open_regular_file(
      *path, is_picked_token(state, path_or_token) ? nimbra::Links::Follow : nimbra::Links::Refuse);
}

}  // namespace

nimbra::Expected<std::uint64_t> clip_size(ClipsState& state, const std::string& path_or_token) {
  auto file = open_clip(state, path_or_token);
  if (!file) return nimbra::make_error(file.error());
  struct stat info;
  if (::fstat(file->fd(), &info) != 0) return system_error();
  return static_cast<std::uint64_t>(info.st_size);
}

nimbra::Expected<nimbra::Bytes> read_clip_bytes(ClipsState& state, const std::string& path_or_token,
                                                std::uint64_t offset, std::uint64_t len) {
  auto file = open_clip(state, path_or_token);
  if (!file) return nimbra::make_error(file.error());
  int fd = file->fd();
  // No file reaches past the largest offset the system can address, so an
  // offset beyond it lies past the end, and a range is cut where it ends.
  std::uint64_t wanted = offset > kLargestOffset ? 0 : std::min({len, kLargestClipRead, kLargestOffset - offset});
  nimbra::Bytes bytes(static_cast<std::size_t>(wanted));
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return system_error();
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace corvane
