#include "clips/clip_integrity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "nimbra/files.h"

namespace corvane {

namespace {

// A recording writes a fragment a key frame; a walk this long covers hours
// of them and still ends quickly on a folder of many clips.
constexpr int kLongestWalk = 1 << 16;

// The boxes an MP4 or QuickTime file may begin with; a file that begins
// otherwise is no MP4 this walk can judge.
constexpr std::array<const char*, 6> kFirstBoxes = {"ftyp", "moov", "mdat", "free", "skip", "wide"};

bool read_at(int fd, unsigned char* into, std::size_t size, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = ::pread(fd, into + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

std::uint64_t big_endian(const unsigned char* bytes, int count) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
  return value;
}

}  // namespace

bool BoxWalks::ends_before_its_boxes(const std::filesystem::path& video, const struct stat& info) {
  const std::int64_t changed_ns = std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  {
    std::lock_guard lock(mutex_);
    auto found = walks_.find(video.string());
    if (found != walks_.end() && found->second.inode == info.st_ino && found->second.size == info.st_size &&
        found->second.changed_ns == changed_ns) {
      found->second.asked = true;
      return found->second.damaged;
    }
  }
  // The walk itself runs unlocked: other listings need not wait on it.
  bool damaged = corvane::ends_before_its_boxes(video);
  std::lock_guard lock(mutex_);
  walks_[video.string()] = Walk{info.st_ino, info.st_size, changed_ns, damaged, true};
  return damaged;
}

void BoxWalks::forget_unasked() {
  std::lock_guard lock(mutex_);
  std::erase_if(walks_, [](const auto& entry) { return !entry.second.asked; });
  for (auto& [path, walk] : walks_) walk.asked = false;
}

bool ends_before_its_boxes(const std::filesystem::path& video) {
  auto file = nimbra::open_regular_file(video, nimbra::Links::Refuse);
  return file && ends_before_its_boxes(file->fd());
}

bool ends_before_its_boxes(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return false;
  const auto end = static_cast<std::uint64_t>(info.st_size);
  std::uint64_t at = 0;
  for (int walked = 0; at < end && walked < kLongestWalk; ++walked) {
    // A box header: a 32-bit size and a type, then a 64-bit size when the
    // first is 1. Size 0 means "to the end of the file". A header cut short
    // after the first box is a cut file too; a file shorter than one header
    // is no MP4 at all.
    if (end - at < 8) return walked > 0;
    unsigned char header[16];
    if (!read_at(fd, header, 8, at)) return false;
    if (walked == 0 && std::none_of(kFirstBoxes.begin(), kFirstBoxes.end(),
                                    [&](const char* type) { return std::memcmp(header + 4, type, 4) == 0; })) {
      return false;
    }
    // After an MP4's first box, bytes that are no box (zeros written over
    // the rest, say) are damage too.
    if (std::any_of(header + 4, header + 8, [](unsigned char c) { return c < 0x20 || c > 0x7e; })) return true;
    std::uint64_t size = big_endian(header, 4);
    if (size == 0) return false;
    if (size == 1) {
      if (end - at < 16) return true;
      if (!read_at(fd, header + 8, 8, at + 8)) return false;
      size = big_endian(header + 8, 8);
      if (size < 16) return false;
    } else if (size < 8) {
      // Not a box: no MP4 this walk can judge.
      return false;
    }
    if (size > end - at) return true;
    at += size;
  }
  return false;
}

}  // namespace corvane
