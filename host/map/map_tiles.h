#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "nimbra/app.h"
#include "nimbra/files.h"
#include "nimbra/result.h"

namespace corvane {

// The folder of downloaded map tiles: the app data folder joined with
// "map-tiles", created with its parents on every call.
nimbra::Expected<std::filesystem::path> map_tiles_root(const nimbra::HostApp& app);

// The folder of one of the known maps, "summer" and "fall2026"; the map
// folder itself is not created. Any other name is "unknown map".
nimbra::Expected<std::filesystem::path> map_tiles_folder(const nimbra::HostApp& app, const std::string& map);

// A map's folder (map_tiles_folder), opened below the root without following
// a link: a map folder that is a link is refused as if it were missing.
nimbra::Expected<nimbra::OwnFolder> open_map_folder(const std::filesystem::path& map_folder);

// Whether a tile of the folder begins as a PNG, JPEG or WebP picture does. A
// site that answered an error page or garbage must not leave a tile that
// counts.
bool is_tile_image(const nimbra::OwnFolder& level, const nimbra::OwnFolder::File& tile);

// The tiles of a level folder: names of ".webp" files that are pictures
// (is_tile_image), without that ending, in listing order. Links, to files or
// folders, are not tiles.
std::vector<std::string> tile_names(const nimbra::OwnFolder& level);

// The bytes of all files below the folder. Links are not followed: a link
// loop would never end and a link would count files outside the folder.
std::uint64_t dir_size(const nimbra::OwnFolder& folder);

// Removes what killed tile writes left in the map folders of the root and
// their level folders ("z" and a number), following no link.
void sweep_tile_leftovers(const std::filesystem::path& root);

}  // namespace corvane
