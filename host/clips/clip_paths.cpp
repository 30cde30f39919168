#include "clips/clip_paths.h"

#include <algorithm>
#include <cctype>

#include "nimbra/json.h"
#include "recording/recording_files.h"

namespace corvane {

namespace fs = std::filesystem;

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

nimbra::Expected<fs::path> clips_folder(ClipsState& state) {
  std::lock_guard lock(state.folder_mutex);
  if (!state.folder) return nimbra::make_error("no clips folder open");
  return *state.folder;
}

std::string lower_extension(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return ascii_lower(name.substr(dot + 1));
}

bool is_library_video_extension(std::string_view extension) {
  return extension == "mp4" || extension == "m4v" || extension == "mov";
}

bool is_listable_video(std::string_view name) {
  return is_library_video_extension(lower_extension(name)) && !ascii_lower(name).starts_with(kClipBufferPrefix);
}

nimbra::Expected<fs::path> resolve_clip_path(ClipsState& state, const std::string& path) {
  auto folder = clips_folder(state);
  if (!folder) return folder;
  std::error_code error;
  fs::path canonical = fs::canonical(path, error);
  if (error) return nimbra::make_error("not found: " + error.message());
  // Both sides are canonical, so another spelling of the same file (".."
  // steps, links) passes and every other folder fails.
  if (!canonical.has_filename() || canonical.parent_path() != *folder) {
    return nimbra::make_error("outside the clips folder");
  }
  std::string name = canonical.filename().string();
  if (!nimbra::is_valid_utf8(name)) name.clear();
  if (!is_listable_video(name)) return nimbra::make_error("not a video");
  return canonical;
}

bool is_picked_token(ClipsState& state, const std::string& text) {
  std::lock_guard lock(state.picked_mutex);
  return state.picked.contains(text);
}

nimbra::Expected<fs::path> resolve_read_path(ClipsState& state, const std::string& path_or_token) {
  {
    // Picked files lie wherever the user found them; their token is the
    // permission, so no folder or extension rule applies.
    std::lock_guard lock(state.picked_mutex);
    auto found = state.picked.find(path_or_token);
    if (found != state.picked.end()) return found->second;
  }
  return resolve_clip_path(state, path_or_token);
}

}  // namespace corvane
