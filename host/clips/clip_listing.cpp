#include "clips/clip_listing.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "clips/clip_import.h"
#include "clips/clip_integrity.h"
#include "clips/clip_paths.h"
#include "clips/export_sessions.h"
#include "clips/sidecar_text.h"
#include "nimbra/files.h"
#include "recording/recording_files.h"

namespace corvane {

namespace fs = std::filesystem;
using nimbra::Json;

namespace {

struct ListedClip {
  std::uint64_t mtime_ms;
  Json entry;
};

// The sidecar's JSON, or null when it is missing, unreadable, a link (which
// could lead out of the folder), larger than 1 MiB or not JSON.
Json read_meta(const fs::path& video) {
  auto text = read_sidecar_text(video, "meta.json");
  if (!text) return nullptr;
  auto meta = nimbra::read_json(*text);
  return meta ? std::move(*meta) : Json(nullptr);
}

bool trim_is_empty(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// "import" when the sidecar says so; otherwise the recorder's and the
// exporter's name prefixes tell the kind, in exact letter case.
std::string clip_kind(const std::string& name, const Json& meta) {
  if (meta.is_object() && meta.value("kind", Json()) == "import") return "import";
  if (name.starts_with(kSavedClipPrefix)) return "clip";
  if (name.starts_with("edit-")) return "edit";
  return "recording";
}

}  // namespace

std::uint64_t unix_ms(const struct timespec& time) {
  if (time.tv_sec < 0) return 0;
  return static_cast<std::uint64_t>(time.tv_sec) * 1000 + static_cast<std::uint64_t>(time.tv_nsec) / 1'000'000;
}

Json scan_clip_folder(const fs::path& folder, BoxWalks* walks) {
  std::vector<ListedClip> clips;
  std::error_code error;
  fs::directory_iterator listing(folder, error);
  if (error) return Json::array();
  for (auto it = fs::begin(listing); it != fs::end(listing); it.increment(error)) {
    if (error) break;
    std::string name = it->path().filename().string();
    if (!nimbra::is_valid_utf8(name) || !is_listable_video(name)) continue;
    // The link itself, never what it points to: a link could lead out of
    // the folder.
    struct stat info;
    if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    fs::path path = folder / name;
    Json meta = read_meta(path);
    std::uint64_t mtime_ms = unix_ms(info.st_mtim);
    std::error_code edit_error;
    bool has_edit = fs::is_regular_file(sidecar_path(path, "edit.json"), edit_error);
    Json entry = {{"name", name},
                  {"path", nimbra::lossy_utf8(path.string())},
                  {"size", static_cast<std::uint64_t>(info.st_size)},
                  {"mtimeMs", mtime_ms},
                  {"kind", clip_kind(name, meta)},
                  {"meta", meta},
                  {"hasEdit", has_edit},
                  {"damaged", walks ? walks->ends_before_its_boxes(path, info) : ends_before_its_boxes(path)}};
    clips.push_back(ListedClip{mtime_ms, std::move(entry)});
  }
  if (walks) walks->forget_unasked();
  std::stable_sort(clips.begin(), clips.end(),
                   [](const ListedClip& a, const ListedClip& b) { return a.mtime_ms > b.mtime_ms; });
  Json list = Json::array();
  for (auto& clip : clips) list.push_back(std::move(clip.entry));
  return list;
}

nimbra::Expected<Json> open_clip_folder(ClipsState& state, nimbra::AssetScope& scope, const std::string& folder) {
  if (trim_is_empty(folder)) return nimbra::make_error("no recording folder set");
  std::error_code error;
  fs::path canonical = fs::canonical(folder, error);
  if (error) return nimbra::make_error("folder not found: " + error.message());
  if (!fs::is_directory(canonical, error)) return nimbra::make_error("not a folder");
  // The front end plays clips by asset URL. Folders opened before stay
  // allowed: the scope only ever grows.
  nimbra::Status allowed = scope.allow_directory(canonical, nimbra::AssetScope::Depth::DirectFilesOnly);
  if (!allowed) return nimbra::make_error("asset scope: " + allowed.error());
  {
    std::lock_guard lock(state.folder_mutex);
    state.folder = canonical;
  }
  // What killed exports and imports left: their names go free again.
  nimbra::sweep_leftovers(canonical, [](std::string_view name) { return is_edit_export_part(name) || is_import_part(name); });
  return scan_clip_folder(canonical, &state.box_walks);
}

nimbra::Expected<Json> list_clips(ClipsState& state) {
  auto folder = clips_folder(state);
  if (!folder) return nimbra::make_error(folder.error());
  // A folder that has gone since it was opened lists as empty.
  return scan_clip_folder(*folder, &state.box_walks);
}

}  // namespace corvane
