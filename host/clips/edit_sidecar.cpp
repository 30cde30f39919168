#include "clips/edit_sidecar.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "clips/clip_paths.h"
#include "clips/regular_file.h"
#include "nimbra/random.h"
#include "recording/recording_files.h"

namespace corvane {

namespace fs = std::filesystem;

nimbra::Expected<nimbra::Json> read_edit_sidecar(ClipsState& state, const std::string& path) {
  auto clip = resolve_clip_path(state, path);
  if (!clip) return nimbra::make_error(clip.error());
  // A link could lead out of the folder: the sidecar is the file itself.
  auto text = read_regular_file(sidecar_path(*clip, "edit.json"), std::numeric_limits<off_t>::max(), Links::Refuse);
  if (!text || !nimbra::is_valid_utf8(*text)) return nimbra::Json(nullptr);
  return nimbra::Json(std::move(*text));
}

nimbra::Status write_edit_sidecar(ClipsState& state, const std::string& path, std::string_view json,
                                  const WriteCall& write_call) {
  auto clip = resolve_clip_path(state, path);
  if (!clip) return nimbra::make_error(clip.error());
  fs::path sidecar = sidecar_path(*clip, "edit.json");
  // Its own name per write, so two writers never share a temporary file; the
  // name is no video's, so the listing never shows it.
  fs::path temporary = sidecar;
  temporary += ".tmp-" + nimbra::random_hex(16);
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nimbra::make_error(std::strerror(errno));
  // The replacement keeps the permissions the member gave the old sidecar.
  struct stat existing;
  if (::lstat(sidecar.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    ::fchmod(fd, existing.st_mode & 07777);
  }
  // Flushed before the rename, so that after a power cut the sidecar holds
  // the old text or the new one, never an empty file.
  int failure = 0;
  if (!write_all(fd, json.data(), json.size(), write_call) || ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::rename(temporary.c_str(), sidecar.c_str()) != 0) failure = errno;
  if (failure == 0) return nimbra::Status::success();
  ::unlink(temporary.c_str());
  return nimbra::make_error(std::strerror(failure));
}

}  // namespace corvane
