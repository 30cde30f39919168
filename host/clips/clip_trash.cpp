#include "clips/clip_trash.h"

#include <sys/stat.h>

#include "clips/clip_paths.h"
#include "recording/recording_files.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

bool is_regular_file_itself(const fs::path& file) {
  struct stat info;
  return ::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::vector<fs::path> clip_with_sidecars(const fs::path& clip) {
  std::vector<fs::path> files;
  for (const char* sidecar : {"meta.json", "edit.json"}) {
    fs::path file = sidecar_path(clip, sidecar);
    if (is_regular_file_itself(file)) files.push_back(std::move(file));
  }
  files.push_back(clip);
  return files;
}

nimbra::Status trash_clips(ClipsState& state, const std::vector<std::string>& paths, Trash& trash) {
  std::vector<fs::path> clips;
  for (const std::string& path : paths) {
    auto clip = resolve_clip_path(state, path);
    if (!clip) return nimbra::make_error(clip.error());
    clips.push_back(std::move(*clip));
  }
  std::vector<fs::path> files;
  for (const fs::path& clip : clips) {
    std::vector<fs::path> clip_files = clip_with_sidecars(clip);
    files.insert(files.end(), clip_files.begin(), clip_files.end());
  }
  return trash.move_to_trash(files);
}

}  // namespace corvane
