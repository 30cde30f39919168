#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>

namespace corvane {

// Whether the video's data ends before its own boxes say it does: an MP4 cut
// short (a copy or a recording that stopped half-way) keeps the sizes its
// boxes were written with, and the last of them reaches past the file's end.
// Its index can then promise frames the file no longer holds. A file that
// cannot be read counts as whole: the listing reports what it can see.
// Top-level bytes that are no box after the first one (zeros written over the
// rest of a file) count as an early end too.
bool ends_before_its_boxes(const std::filesystem::path& video);
// The same for a file open for reading.
bool ends_before_its_boxes(int fd);

// The walks already made, by path, each with the file's identity, size and
// change time then. A recording writes a fragment a key frame, so an hour of
// it has thousands of box headers, and the folder is listed again for every
// new recording. Safe to share between threads.
class BoxWalks {
 public:
  // `ends_before_its_boxes` of the video whose `lstat` is `info`, walked
  // again only when the file changed since the last walk.
  bool ends_before_its_boxes(const std::filesystem::path& video, const struct stat& info);

  // Forgets the files not asked about since the last call: those no longer
  // in the folder.
  void forget_unasked();

 private:
  struct Walk {
    ino_t inode;
    off_t size;
    std::int64_t changed_ns;
    bool damaged;
    bool asked;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Walk> walks_;
};

}  // namespace corvane
