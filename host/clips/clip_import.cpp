#include "clips/clip_import.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "clips/clip_listing.h"
#include "clips/clip_paths.h"
#include "clips/import_check.h"
#include "nimbra/files.h"
#include "recording/recording_files.h"

namespace corvane {

namespace fs = std::filesystem;
using nimbra::Json;

namespace {

// The nine characters no Windows file name may hold; they stay out of ours
// too, so that a clip folder can move between systems.
constexpr std::u32string_view kReservedCharacters = U"<>:\"/\\|?*";

constexpr std::size_t kLongestStemCharacters = 120;
// A file name here holds at most 255 bytes: a stem of 120 characters outside
// ASCII could pass that, so it is also cut to whole characters within these
// bytes, which leave room for " (n)", the extension and ".meta.json".
constexpr std::size_t kLongestStemBytes = 200;

// The code points of valid UTF-8 text.
std::u32string decode_utf8(std::string_view text) {
  std::u32string decoded;
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    decoded.push_back(point);
    i += length;
  }
  return decoded;
}

std::string encode_utf8(char32_t point) {
  std::string bytes;
  if (point < 0x80) {
    bytes.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    bytes.push_back(static_cast<char>(0xC0 | (point >> 6)));
    bytes.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    bytes.push_back(static_cast<char>(0xE0 | (point >> 12)));
    bytes.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    bytes.push_back(static_cast<char>(0xF0 | (point >> 18)));
    bytes.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
  return bytes;
}

bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// The marks that reorder text shown right to left: they make a name read
// other than it is ("clip\u202E4pm.exe"), so they go like controls.
bool is_bidi_control(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The names Windows keeps for devices, whatever follows a dot: a file
// "CON.mp4" cannot be made or opened there.
bool is_windows_device_name(std::string_view stem) {
  std::string lower = ascii_lower(stem.substr(0, stem.find('.')));
  while (!lower.empty() && lower.back() == ' ') lower.pop_back();
  static constexpr std::string_view kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  for (std::string_view device : kDevices) {
    if (lower == device) return true;
  }
  // COM0 to COM9 and LPT0 to LPT9, with the superscript digits Windows
  // counts too.
  if (lower.starts_with("com") || lower.starts_with("lpt")) {
    std::string_view digit = std::string_view(lower).substr(3);
    return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" || digit == "\xC2\xB2" ||
           digit == "\xC2\xB3";
  }
  return false;
}

// Unicode's White_Space characters other than the controls, which are
// replaced before the stem is trimmed.
bool is_white_space(char32_t c) {
  return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

// Blanks and dots go from both ends together, however they alternate, so a
// stem of nothing else ends empty rather than as a name of dots.
void trim_blanks_and_dots(std::u32string& text) {
  auto strip = [](char32_t c) { return c == U'.' || is_white_space(c); };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), strip));
  while (!text.empty() && strip(text.back())) text.pop_back();
}

// The stem an imported file is named by: the name without its last
// extension, with what a file name cannot hold replaced, trimmed, cut, and
// never starting like the recorder's or the exporter's files.
std::string import_stem(std::string_view name) {
  std::size_t dot = name.rfind('.');
  std::string_view stem = dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
  if (!nimbra::is_valid_utf8(stem)) return "video";
  std::u32string characters = decode_utf8(stem);
  for (char32_t& c : characters) {
    if (is_control(c) || is_bidi_control(c) || kReservedCharacters.find(c) != std::u32string_view::npos) c = U'_';
  }
  trim_blanks_and_dots(characters);
  if (characters.empty()) return "video";
  if (characters.size() > kLongestStemCharacters) characters.resize(kLongestStemCharacters);
  std::string result;
  for (char32_t c : characters) result += encode_utf8(c);
  std::string lower = ascii_lower(result);
  if (lower.starts_with(kRecordingPrefix) || lower.starts_with("edit-")) result = "imported-" + result;
  // A device's name gets a mark that makes it a file name again.
  if (is_windows_device_name(result)) result = "_" + result;
  while (result.size() > kLongestStemBytes) {
    // Drops the last whole character: its continuation bytes, then its lead.
    while ((static_cast<unsigned char>(result.back()) & 0xC0) == 0x80) result.pop_back();
    result.pop_back();
  }
  return result;
}

// Whether anything, a dangling link too, has that name.
bool name_taken(const fs::path& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The path of a dialog's entry; the dialog answers absolute local paths.
nimbra::Expected<fs::path> local_file_path(const std::string& entry) {
  fs::path path(entry);
  if (!path.is_absolute()) return nimbra::make_error("not a local file path: " + entry);
  return path;
}

bool listed_in(const std::vector<std::string>& extensions, const std::string& extension) {
  return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

// The file's name for the page, or `fallback` when it is not valid text.
std::string display_name(const fs::path& path, const char* fallback) {
  std::string name = path.filename().string();
  return nimbra::is_valid_utf8(name) ? name : fallback;
}

}  // namespace

fs::path import_part_path(const fs::path& target) {
  fs::path part = target;
  part += kImportPartMark;
  return part;
}

bool is_import_part(std::string_view name) {
  if (!name.ends_with(kImportPartMark)) return false;
  std::string_view video = name.substr(0, name.size() - kImportPartMark.size());
  return is_library_video_extension(lower_extension(video));
}

nimbra::Expected<ImportFile> create_import_file(const fs::path& folder, std::string_view name,
                                                const std::string& extension) {
  // Another import may create the part between the check and the creation:
  // the creation then fails and the next free name is tried. One that
  // finished in between has the final name by then, so it is looked at again
  // once the part is ours.
  constexpr int kAttempts = 1000;
  for (int attempt = 0;; ++attempt) {
    fs::path target = unique_import_path(folder, name, extension);
    fs::path part = import_part_path(target);
    auto created = nimbra::create_new_file(part);
    if (created) {
      if (!name_taken(target)) return ImportFile{std::move(*created), part, target};
      ::unlink(part.c_str());
    } else if (errno != EEXIST) {
      return nimbra::make_error(created.error());
    }
    if (attempt + 1 == kAttempts) return nimbra::make_error("no free name for the import");
  }
}

nimbra::Status move_to_final_name(const fs::path& part, const fs::path& target) {
  if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return nimbra::Status::success();
  }
  // File systems without the flag get a plain rename.
  if (errno == EINVAL && ::rename(part.c_str(), target.c_str()) == 0) return nimbra::Status::success();
  return nimbra::make_error(errno == EEXIST
                                ? "the name " + nimbra::lossy_utf8(target.filename().string()) + " was taken meanwhile"
                                : std::string(std::strerror(errno)));
}

fs::path unique_import_path(const fs::path& folder, std::string_view name, const std::string& extension) {
  std::string stem = import_stem(name);
  fs::path candidate = folder / (stem + "." + extension);
  for (int n = 2; name_taken(candidate) || name_taken(import_part_path(candidate)); ++n) {
    candidate = folder / (stem + " (" + std::to_string(n) + ")." + extension);
  }
  return candidate;
}

nimbra::Expected<Json> add_picked_videos(ClipsState& state, const std::vector<std::string>& chosen) {
  std::vector<fs::path> paths;
  for (const std::string& entry : chosen) {
    auto path = local_file_path(entry);
    if (!path) return nimbra::make_error(path.error());
    paths.push_back(std::move(*path));
  }
  Json picked = Json::array();
  for (const fs::path& path : paths) {
    if (!listed_in(kPickableVideoExtensions, lower_extension(path.filename().string()))) continue;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) continue;
    std::string token = "video:" + std::to_string(++state.next_pick);
    {
      std::lock_guard lock(state.picked_mutex);
      state.picked.insert_or_assign(token, path);
    }
    picked.push_back({{"token", token},
                      {"name", display_name(path, "video")},
                      {"size", static_cast<std::uint64_t>(info.st_size)},
                      {"mtimeMs", unix_ms(info.st_mtim)}});
  }
  return picked;
}

nimbra::Expected<Json> add_picked_audio(ClipsState& state, const std::string& chosen) {
  auto path = local_file_path(chosen);
  if (!path) return nimbra::make_error(path.error());
  if (!listed_in(kAudioExtensions, lower_extension(path->filename().string()))) {
    return nimbra::make_error("not an audio file");
  }
  struct stat info;
  if (::stat(path->c_str(), &info) != 0) return nimbra::make_error(std::strerror(errno));
  std::string token;
  {
    std::lock_guard lock(state.picked_mutex);
    token = "import:" + std::to_string(++state.last_import_token);
    state.picked.insert_or_assign(token, *path);
  }
  return Json{
      {"token", token}, {"name", display_name(*path, "audio")}, {"size", static_cast<std::uint64_t>(info.st_size)}};
}

nimbra::Expected<ImportCopy> take_import_copy(ClipsState& state, const std::string& token) {
  auto folder = clips_folder(state);
  if (!folder) return nimbra::make_error(folder.error());
  fs::path source;
  {
    std::lock_guard lock(state.picked_mutex);
    auto found = state.picked.find(token);
    if (found == state.picked.end()) return nimbra::make_error("unknown file");
    source = std::move(found->second);
    state.picked.erase(found);
  }
  std::string extension = lower_extension(source.filename().string());
  if (!is_library_video_extension(extension)) return nimbra::make_error("not a video");
  return ImportCopy{source, unique_import_path(*folder, display_name(source, "video"), extension)};
}

nimbra::Expected<std::string> copy_import(const ImportCopy& copy, const std::string& meta) {
  // The member picked the source, a link too; it must still be a regular
  // file, so a pipe of that name cannot hold the copy up.
  auto source = nimbra::open_regular_file(copy.source, nimbra::Links::Follow);
  if (!source) return nimbra::make_error(source.error());
  // What is no clip is refused with its reason before anything is copied.
  if (nimbra::Status clip = check_clip_file(source->fd()); !clip) return nimbra::make_error(clip.error());
  ::lseek(source->fd(), 0, SEEK_SET);
  auto import = create_import_file(copy.destination.parent_path(), copy.destination.filename().string(),
                                   lower_extension(copy.destination.filename().string()));
  if (!import) return nimbra::make_error(import.error());
  int failure = 0;
  while (true) {
    ssize_t sent = ::sendfile(import->file.fd(), source->fd(), nullptr, 1 << 30);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) {
      if (sent < 0) failure = errno;
      break;
    }
  }
  if (failure == 0 && ::fsync(import->file.fd()) != 0) failure = errno;
  if (int closed = import->file.close(); closed != 0 && failure == 0) failure = closed;
  nimbra::Status moved =
      failure == 0 ? move_to_final_name(import->part, import->target) : nimbra::make_error(std::strerror(failure));
  if (!moved) {
    ::unlink(import->part.c_str());
    return nimbra::make_error(moved.error());
  }
  // The sidecar holds only what the library shows about the import; the clip
  // itself is in place without it.
  nimbra::write_file_atomically(sidecar_path(import->target, "meta.json"), meta, nimbra::Links::Refuse);
  return nimbra::lossy_utf8(import->target.string());
}

}  // namespace corvane
