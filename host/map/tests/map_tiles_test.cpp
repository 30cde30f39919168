#include "map/map_tiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace corvane {
namespace {

namespace fs = std::filesystem;

class MapTilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base = fs::temp_directory_path() / ("corvane-tiles-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "z1");
    fs::create_directories(base / "outside");
  }
  void TearDown() override { fs::remove_all(base); }

  void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

  fs::path base;
};

TEST_F(MapTilesTest, OnlyNonEmptyWebpFilesAreTilesAndLinksAreNot) {
  write(base / "z1/0_0.webp", "tile");
  write(base / "z1/0_1.webp", "");
  write(base / "z1/0_2.png", "tile");
  write(base / "z1/.webp", "tile");
  fs::create_directories(base / "z1/0_3.webp");
  write(base / "outside/secret.webp", "secret");
  fs::create_symlink(base / "outside/secret.webp", base / "z1/1_0.webp");
  fs::create_directory_symlink(base / "outside", base / "z1/1_1.webp");
  fs::create_symlink(base / "missing.webp", base / "z1/1_2.webp");

  auto names = tile_names(base / "z1");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, std::vector<std::string>{"0_0"});
  EXPECT_TRUE(tile_names(base / "z9").empty());
}

}  // namespace
}  // namespace corvane
