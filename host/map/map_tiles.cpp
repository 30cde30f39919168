#include "map/map_tiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <string_view>

#include "nimbra/files.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

bool is_map_name(std::string_view name) { return name == "summer" || name == "fall2026"; }

bool is_level_name(std::string_view name) {
  return name.size() > 1 && name.size() <= 4 && name[0] == 'z' &&
         name.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

constexpr std::string_view kTileSuffix = ".webp";

bool is_tile_name(std::string_view name) { return name.size() > kTileSuffix.size() && name.ends_with(kTileSuffix); }

}  // namespace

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
  if (!is_map_name(map)) return nimbra::make_error("unknown map");
  auto root = map_tiles_root(app);
  if (!root) return root;
  return *root / map;
}

nimbra::Expected<nimbra::OwnFolder> open_map_folder(const fs::path& map_folder) {
  auto root = nimbra::OwnFolder::open(map_folder.parent_path());
  if (!root) return root;
  return root->open_folder(map_folder.filename().string());
}

bool is_tile_image(const nimbra::OwnFolder& level, const nimbra::OwnFolder::File& tile) {
  // A pipe or a link of a tile's name is no tile and stalls nothing.
  auto opened = level.open_file(tile, O_RDONLY);
  if (!opened) return false;
  char head[12] = {};
  const ssize_t got = ::read(opened->fd(), head, sizeof head);
  if (got < 0) return false;
  const std::string_view bytes(head, static_cast<size_t>(got));
  return bytes.starts_with("\x89PNG\r\n\x1a\n") || bytes.starts_with("\xff\xd8\xff") ||
         (bytes.starts_with("RIFF") && bytes.size() == 12 && bytes.substr(8) == "WEBP");
}

std::vector<std::string> tile_names(const nimbra::OwnFolder& level) {
  std::vector<std::string> names;
  for (const nimbra::OwnFolder::File& tile : level.files(is_tile_name)) {
    if (tile.size == 0 || !is_tile_image(level, tile)) continue;
    std::string name = nimbra::lossy_utf8(tile.name);
    names.push_back(name.substr(0, name.size() - kTileSuffix.size()));
  }
  return names;
}

std::uint64_t dir_size(const nimbra::OwnFolder& folder) {
  auto every = [](std::string_view) { return true; };
  std::uint64_t total = 0;
  for (const nimbra::OwnFolder::File& file : folder.files(every)) total += file.size;
  for (const std::string& name : folder.folders(every)) {
    if (auto inner = folder.open_folder(name)) total += dir_size(*inner);
  }
  return total;
}

void sweep_tile_leftovers(const fs::path& root) {
  auto tiles = nimbra::OwnFolder::open(root);
  if (!tiles) return;
  for (const std::string& map : tiles->folders(is_map_name)) {
    auto map_folder = tiles->open_folder(map);
    if (!map_folder) continue;
    nimbra::sweep_leftovers(*map_folder);
    for (const std::string& level : map_folder->folders(is_level_name)) {
      if (auto level_folder = map_folder->open_folder(level)) nimbra::sweep_leftovers(*level_folder);
    }
  }
}

}  // namespace corvane
