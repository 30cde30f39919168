#include "nimbra/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include "nimbra/random.h"

namespace nimbra {

namespace fs = std::filesystem;

namespace {

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::optional<std::string> read_whole_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Status write_file_atomically(const fs::path& file, std::string_view data) {
  std::error_code error;
  // A missing file is no link, and no failure either.
  fs::path target = file;
  if (fs::is_symlink(fs::symlink_status(file, error))) target = fs::weakly_canonical(file, error);
  if (error && error != std::errc::no_such_file_or_directory) {
    return make_error("cannot write " + file.string() + ": " + error.message());
  }
  if (target.empty()) target = file;
  // A name of its own per write: two writers of one file never share a
  // temporary file, and the last rename wins whole.
  fs::path temporary = target;
  temporary += ".tmp-" + random_hex(8);
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return make_error("cannot write " + file.string() + ": " + std::strerror(errno));
  struct stat existing;
  if (::stat(target.c_str(), &existing) == 0) ::fchmod(fd, existing.st_mode & 07777);
  bool written = write_all(fd, data) && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (written && ::rename(temporary.c_str(), target.c_str()) == 0) return Status::success();
  // errno still tells the step that failed.
  std::string why = std::strerror(errno);
  ::unlink(temporary.c_str());
  return make_error("cannot write " + file.string() + ": " + why);
}

void report_ignored_file(const fs::path& file, const std::string& why) {
  static std::mutex mutex;
  static std::set<fs::path> reported;
  std::lock_guard lock(mutex);
  if (!reported.insert(file).second) return;
  std::fprintf(stderr, "nimbra: ignoring %s: %s\n", file.c_str(), why.c_str());
}

}  // namespace nimbra
