#include "map/map_tiles.h"

#include <unistd.h>

#include <string_view>

#include "nimbra/files.h"

namespace corvane {

namespace fs = std::filesystem;

nimbra::Expected<fs::path> map_tiles_root(const nimbra::HostApp& app) {
  auto data = app.app_data_dir();
  if (!data) return data;
  fs::path root = *data / "map-tiles";
  std::error_code error;
  fs::create_directories(root, error);
  if (error) return nimbra::make_error(error.message());
  return root;
}

nimbra::Expected<fs::path> map_tiles_folder(const nimbra::HostApp& app, const std::string& map) {
  if (map != "summer" && map != "fall2026") return nimbra::make_error("unknown map");
  auto root = map_tiles_root(app);
  if (!root) return root;
  return *root / map;
}

bool is_tile_image(const fs::path& file) {
  // Through the program's one opener: a pipe or a link of a tile's name is no tile and stalls nothing.
  auto opened = nimbra::open_regular_file(file, nimbra::Links::Refuse);
  if (!opened) return false;
  char head[12] = {};
  const ssize_t got = ::read(opened->fd(), head, sizeof head);
  if (got < 0) return false;
  const std::string_view bytes(head, static_cast<size_t>(got));
  return bytes.starts_with("\x89PNG\r\n\x1a\n") || bytes.starts_with("\xff\xd8\xff") ||
         (bytes.starts_with("RIFF") && bytes.size() == 12 && bytes.substr(8) == "WEBP");
}

std::vector<std::string> tile_names(const fs::path& level_folder) {
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator entries(level_folder, error);
  if (error) return names;
  const std::string suffix = ".webp";
  for (auto entry = entries; entry != fs::directory_iterator(); entry.increment(error)) {
    if (error) break;
    std::string name = nimbra::lossy_utf8(entry->path().filename().string());
    std::error_code size_error;
    // A link is no tile, even to a file: it could name any file of the member's.
    bool regular = !entry->is_symlink(size_error) && !size_error && entry->is_regular_file(size_error);
    auto size = regular ? entry->file_size(size_error) : 0;
    if (size_error || size == 0 || name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0 || !is_tile_image(entry->path())) {
      continue;
    }
    names.push_back(name.substr(0, name.size() - suffix.size()));
  }
  return names;
}

std::uint64_t dir_size(const fs::path& folder) {
  std::uint64_t total = 0;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return 0;
  for (auto entry = entries; entry != fs::directory_iterator(); entry.increment(error)) {
    if (error) break;
    std::error_code entry_error;
    if (entry->is_symlink(entry_error) || entry_error) continue;
    if (entry->is_directory(entry_error)) {
      total += dir_size(entry->path());
    } else if (entry->is_regular_file(entry_error)) {
      auto size = entry->file_size(entry_error);
      if (!entry_error) total += size;
    }
  }
  return total;
}

}  // namespace corvane
