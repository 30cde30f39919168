#include "clips/export_sessions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "clips/clip_import.h"
#include "clips/clip_paths.h"
#include "clips/import_check.h"
#include "clips/clip_trash.h"
#include "nimbra/files.h"
#include "nimbra/json.h"
#include "recording/recording_files.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

nimbra::Error system_error(int number) { return nimbra::make_error(std::strerror(number)); }

std::uint64_t now_unix_ms() {
  auto since_1970 = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_1970).count();
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

std::uint32_t store_session(ClipsState& state, std::uint32_t id, ExportSession session) {
  std::lock_guard lock(state.exports_mutex);
  state.exports.insert_or_assign(id, std::move(session));
  return id;
}

std::optional<ExportSession> take_session(ClipsState& state, std::uint32_t id) {
  std::lock_guard lock(state.exports_mutex);
  auto found = state.exports.find(id);
  if (found == state.exports.end()) return std::nullopt;
  ExportSession session = std::move(found->second);
  state.exports.erase(found);
  return session;
}

nimbra::Status rename_file(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return system_error(errno);
  return nimbra::Status::success();
}

// Writes the sidecar of a finished video; a failure costs only the markers,
// so it does not fail the export.
bool write_meta(const fs::path& video, const std::optional<std::string>& meta) {
  return meta && nimbra::write_file_atomically(sidecar_path(video, "meta.json"), *meta, nimbra::Links::Refuse);
}

std::string path_text(const fs::path& path) { return nimbra::lossy_utf8(path.string()); }

// The new clip first takes a name of its own, so that it is listed before the
// original leaves for the bin: whichever step fails, each of the two clips is
// in the library or in the bin, never gone.
nimbra::Expected<std::string> replace_clip(const fs::path& part, const fs::path& replaced,
                                           const std::optional<std::string>& meta, Trash& trash) {
  fs::path own = fs::path(part).replace_extension();
  if (auto renamed = rename_file(part, own); !renamed) return nimbra::make_error(renamed.error());
  bool has_meta = write_meta(own, meta);
  if (auto moved = trash.move_to_trash(clip_with_sidecars(replaced)); !moved) {
    return nimbra::make_error("couldn't replace the original: " + moved.error());
  }
  if (auto renamed = rename_file(own, replaced); !renamed) return nimbra::make_error(renamed.error());
  // A sidecar left behind costs only the markers, as a failed write would.
  if (has_meta) ::rename(sidecar_path(own, "meta.json").c_str(), sidecar_path(replaced, "meta.json").c_str());
  return path_text(replaced);
}

}  // namespace

bool is_edit_export_part(std::string_view name) {
  constexpr std::string_view kPrefix = "edit-", kSuffix = ".mp4.part";
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  std::string_view numbers = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  std::size_t dash = numbers.find('-');
  auto digits = [](std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return dash != std::string_view::npos && digits(numbers.substr(0, dash)) && digits(numbers.substr(dash + 1));
}

nimbra::Expected<std::uint32_t> begin_edit_export(ClipsState& state) {
  auto folder = clips_folder(state);
  if (!folder) return nimbra::make_error(folder.error());
  std::uint64_t ms = now_unix_ms();
  std::uint32_t id = ++state.next_export_id;
  fs::path part = *folder / ("edit-" + std::to_string(ms) + "-" + std::to_string(id) + ".mp4.part");
  auto file = nimbra::create_new_file(part);
  if (!file) return nimbra::make_error(file.error());
  return store_session(state, id, ExportSession{std::move(*file), part, std::nullopt});
}

nimbra::Expected<std::uint32_t> begin_import(ClipsState& state, const std::string& name) {
  auto folder = clips_folder(state);
  if (!folder) return nimbra::make_error(folder.error());
  std::string extension = lower_extension(name);
  if (!is_library_video_extension(extension)) return nimbra::make_error("not a video");
  auto import = create_import_file(*folder, name, extension);
  if (!import) return nimbra::make_error(import.error());
  return store_session(state, ++state.next_export_id,
                       ExportSession{std::move(import->file), import->part, import->target});
}

nimbra::Status write_export(ClipsState& state, std::uint32_t id, std::uint64_t position, const nimbra::Bytes& bytes) {
  // Held across the seek and the write: no other write moves this file's
  // position in between.
  std::lock_guard lock(state.exports_mutex);
  auto found = state.exports.find(id);
  if (found == state.exports.end()) return nimbra::make_error("unknown export");
  int fd = found->second.file.fd();
  // Writes may come ahead of the end, the gap filled later, but never past what the disk could still hold:
  // an offset from the page must not make a sparse file of any size it names.
  struct stat file {};
  struct statvfs disk {};
  if (::fstat(fd, &file) != 0 || ::fstatvfs(fd, &disk) != 0) return system_error(errno);
  std::uint64_t free_bytes = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
  if (position > static_cast<std::uint64_t>(file.st_size) + free_bytes) {
    return nimbra::make_error("write at " + std::to_string(position) + " is past what the disk can hold");
  }
  if (::lseek(fd, static_cast<off_t>(position), SEEK_SET) < 0 || !nimbra::write_all(fd, bytes.data(), bytes.size())) {
    return system_error(errno);
  }
  return nimbra::Status::success();
}

nimbra::Expected<std::string> finish_export(ClipsState& state, std::uint32_t id, const std::optional<std::string>& meta,
                                            const std::optional<std::string>& replace, Trash& trash) {
  std::optional<ExportSession> session = take_session(state, id);
  if (!session) return nimbra::make_error("unknown export");
  if (::fsync(session->file.fd()) != 0) return system_error(errno);
  // An import the page sent is checked as a copied one is; what is no clip
  // goes, with its reason.
  if (session->target) {
    if (nimbra::Status clip = check_clip_file(session->file.fd()); !clip) {
      ::unlink(session->part_path.c_str());
      return nimbra::make_error(clip.error());
    }
  }
  session->file.close();
  if (!session->target && replace) {
    auto replaced = resolve_clip_path(state, *replace);
    if (!replaced) return nimbra::make_error(replaced.error());
    return replace_clip(session->part_path, *replaced, meta, trash);
  }
  fs::path final_path = session->target ? *session->target : fs::path(session->part_path).replace_extension();
  auto renamed = session->target ? move_to_final_name(session->part_path, final_path)
                                 : rename_file(session->part_path, final_path);
  if (!renamed) return nimbra::make_error(renamed.error());
  write_meta(final_path, meta);
  return path_text(final_path);
}

void abort_export(ClipsState& state, std::uint32_t id) {
  // Held while the file is deleted, as for a write.
  std::lock_guard lock(state.exports_mutex);
  auto found = state.exports.find(id);
  if (found == state.exports.end()) return;
  fs::path part = found->second.part_path;
  state.exports.erase(found);
  ::unlink(part.c_str());
}

}  // namespace corvane
