#include "nimbra/asset_scope.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace nimbra {
namespace {

namespace fs = std::filesystem;

class AssetScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(base / "tiles/z1");
    fs::create_directories(base / "clips/sub");
    fs::create_directories(base / "other");
    for (const char* file : {"tiles/z1/1_2.webp", "clips/a.mp4", "clips/sub/b.mp4", "other/secret.txt"}) {
      std::ofstream(base / file) << "x";
    }
    fs::create_symlink(base / "other/secret.txt", base / "clips/link.mp4");
    fs::create_symlink(base / "other", base / "tiles/escape");
    ASSERT_TRUE(scope.allow_directory(base / "tiles", AssetScope::Depth::WithSubfolders).ok());
    ASSERT_TRUE(scope.allow_directory(base / "clips", AssetScope::Depth::DirectFilesOnly).ok());
  }
  void TearDown() override { fs::remove_all(base); }

  fs::path base = fs::temp_directory_path() / ("nimbra-scope-" + std::to_string(::getpid()));
  AssetScope scope;
};

TEST_F(AssetScopeTest, ServesOnlyInsideTheAllowedFolders) {
  struct Case {
    const char* path;
    bool allowed;
  } cases[] = {
      {"tiles/z1/1_2.webp", true},
      {"clips/a.mp4", true},
      {"clips/sub/b.mp4", false},
      {"clips/sub/../a.mp4", true},
      {"clips/../other/secret.txt", false},
      {"tiles/z1/../../other/secret.txt", false},
      {"clips/link.mp4", false},
      {"tiles/escape/secret.txt", false},
      {"clips/missing.mp4", false},
      {"clips", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scope.resolve(base / c.path).ok(), c.allowed) << c.path;
  }
  EXPECT_FALSE(scope.resolve("clips/a.mp4").ok());
}

TEST_F(AssetScopeTest, RefusesFoldersThatDoNotExist) {
  EXPECT_FALSE(scope.allow_directory(base / "nowhere", AssetScope::Depth::WithSubfolders).ok());
  EXPECT_FALSE(scope.allow_directory(base / "clips/a.mp4", AssetScope::Depth::WithSubfolders).ok());
}

// The handler serves the file it opened: a file inside is opened, and a
// link out, a pipe or a file outside is refused without waiting.
TEST_F(AssetScopeTest, OpensOnlyARegularFileInsideTheScope) {
  ASSERT_EQ(::mkfifo((base / "clips/pipe.mp4").c_str(), 0600), 0);
  struct Case {
    const char* file;
    bool opened;
  } cases[] = {{"clips/a.mp4", true},        {"tiles/z1/1_2.webp", true}, {"clips/link.mp4", false},
               {"tiles/escape/secret.txt", false}, {"clips/pipe.mp4", false},  {"other/secret.txt", false}};
  for (const Case& c : cases) {
    auto opened = scope.open(base / c.file);
    EXPECT_EQ(opened.ok(), c.opened) << c.file;
    if (!opened.ok()) continue;
    char byte = 0;
    EXPECT_EQ(::read(opened->fd(), &byte, 1), 1) << c.file;
    EXPECT_EQ(byte, 'x');
  }
}

}  // namespace
}  // namespace nimbra
