#include "map/map_tiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "config/app_config.h"
#include "nimbra/files.h"
#include "session/tests/killed_writer.h"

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

TEST_F(MapTilesTest, OnlyWebpFilesThatArePicturesAreTilesAndLinksAreNot) {
  const std::string webp("RIFF\0\0\0\0WEBPVP8 ", 16);
  write(base / "z1/0_0.webp", webp);
  write(base / "z1/0_4.webp", std::string("\x89PNG\r\n\x1a\n", 8) + "IHDR");
  write(base / "z1/0_5.webp", "\xff\xd8\xff\xe0JFIF");
  write(base / "z1/0_6.webp", "<!doctype html><title>Not found</title>");
  write(base / "z1/0_7.webp", std::string("RIFF\0\0\0\0WAVE", 12));
  write(base / "z1/0_1.webp", "");
  write(base / "z1/0_2.png", "tile");
  write(base / "z1/.webp", "tile");
  fs::create_directories(base / "z1/0_3.webp");
  write(base / "outside/secret.webp", "secret");
  fs::create_symlink(base / "outside/secret.webp", base / "z1/1_0.webp");
  fs::create_directory_symlink(base / "outside", base / "z1/1_1.webp");
  fs::create_symlink(base / "missing.webp", base / "z1/1_2.webp");
  // A pipe of a tile's name is no tile, and reading its head must not wait for a writer.
  ASSERT_EQ(::mkfifo((base / "z1/2_0.webp").c_str(), 0600), 0);

  auto names = tile_names(nimbra::OwnFolder::open(base / "z1").value());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"0_0", "0_4", "0_5"}));
}

TEST_F(MapTilesTest, ATileWriterKilledMidWriteLeavesAWholeTileAndNoPartListed) {
  const char* previous_home = std::getenv("XDG_CONFIG_HOME");
  std::string saved_home = previous_home ? previous_home : "";
  setenv("XDG_CONFIG_HOME", (base / "home").c_str(), 1);
  fs::path level = base / "home" / kIdentifier / "map-tiles" / "summer" / "z3";
  fs::create_directories(level);
  fs::path tile = level / "1_2.webp";
  const std::string header("RIFF\0\0\0\0WEBP", 12);
  const std::string a = header + std::string((4 << 20) - 12, 'a'), b = header + std::string((4 << 20) - 12, 'b');
  kill_writer_mid_write({TILE_WRITE_CHILD, tile.string()}, 12, [&](int round) {
    std::string text =
        nimbra::read_regular_file(tile, nimbra::kLargestSettingsFile, nimbra::Links::Follow).value_or("");
    EXPECT_TRUE(text == a || text == b) << "round " << round << ": " << text.size() << " bytes";
    // A write cut short lies under a name of its own, which the listing and a resume pass over.
    EXPECT_EQ(tile_names(nimbra::OwnFolder::open(level).value()), std::vector<std::string>{"1_2"})
        << "round " << round;
  });
  if (previous_home)
    setenv("XDG_CONFIG_HOME", saved_home.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace corvane
