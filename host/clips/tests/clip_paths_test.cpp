#include "clips/clip_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace corvane {
namespace {

namespace fs = std::filesystem;

TEST(ClipPathsTest, ListableVideosHaveAVideoExtensionAndAreNoClipBufferSegments) {
  struct Case {
    const char* name;
    bool listable;
  } cases[] = {
      {"holiday.mp4", true},
      {"holiday.MOV", true},
      {"holiday.m4v", true},
      {"a.b.Mp4", true},
      {"..mp4", true},
      {"holiday.mkv", false},
      {"holiday.webm", false},
      {"holiday.mp4.part", false},
      {"holiday.mp4.meta.json", false},
      {"mp4", false},
      {".mp4", false},
      {"holiday.", false},
      {"", false},
      {"bodycam-clipbuf-20240101-000000-0001.mp4", false},
      {"BODYCAM-CLIPBUF-20240101-000000-0001.MP4", false},
      {"bodycam-clip-20240101-000000-0001.mp4", true},
  };
  for (const Case& c : cases) EXPECT_EQ(is_listable_video(c.name), c.listable) << c.name;
}

class ClipPathRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder / "sub");
    fs::create_directories(outside);
    for (const fs::path& file :
         {folder / "clip.mp4", folder / "notes.txt", folder / "sub" / "inner.mp4", outside / "other.mp4"}) {
      std::ofstream(file) << "x";
    }
    fs::create_symlink(outside / "other.mp4", folder / "link.mp4");
    fs::create_directory_symlink(folder, home / "folder-link");
  }
  void TearDown() override { fs::remove_all(home); }

  void open_folder() { state.folder = fs::canonical(folder); }

  fs::path home = fs::temp_directory_path() / ("corvane-clip-paths-" + std::to_string(::getpid()));
  fs::path folder = home / "Recordings";
  fs::path outside = home / "elsewhere";
  ClipsState state;
};

TEST_F(ClipPathRulesTest, EveryRuleNeedsAnOpenFolder) {
  EXPECT_EQ(clips_folder(state).error(), "no clips folder open");
  EXPECT_EQ(resolve_clip_path(state, (folder / "clip.mp4").string()).error(), "no clips folder open");
  EXPECT_EQ(resolve_read_path(state, (folder / "clip.mp4").string()).error(), "no clips folder open");
}

TEST_F(ClipPathRulesTest, OnlyVideosDirectlyInTheOpenFolderPass) {
  open_folder();
  fs::path clip = fs::canonical(folder / "clip.mp4");
  struct Case {
    fs::path path;
    const char* failure;  // "" when the path passes as `clip`
  } cases[] = {
      {folder / "clip.mp4", ""},
      {folder / "sub" / ".." / "clip.mp4", ""},
      {home / "folder-link" / "clip.mp4", ""},
      {folder / "sub" / "inner.mp4", "outside the clips folder"},
      {outside / "other.mp4", "outside the clips folder"},
      {folder / "link.mp4", "outside the clips folder"},
      {folder, "outside the clips folder"},
      {"/", "outside the clips folder"},
      {folder / "notes.txt", "not a video"},
      {folder / "sub", "not a video"},
      {folder / "missing.mp4", "not found: No such file or directory"},
      // The platform refuses to canonicalise an empty path outright.
      {"", "not found: Invalid argument"},
  };
  for (const Case& c : cases) {
    auto resolved = resolve_clip_path(state, c.path.string());
    if (*c.failure == '\0') {
      ASSERT_TRUE(resolved.ok()) << c.path << ": " << resolved.error();
      EXPECT_EQ(*resolved, clip) << c.path;
    } else {
      ASSERT_FALSE(resolved.ok()) << c.path;
      EXPECT_EQ(resolved.error(), c.failure) << c.path;
    }
  }
}

TEST_F(ClipPathRulesTest, PickedTokensReadTheirFileWhereverItLies) {
  open_folder();
  state.picked["video:1"] = outside / "other.mp4";
  EXPECT_EQ(*resolve_read_path(state, "video:1"), outside / "other.mp4");
  // The entry stays for later reads.
  EXPECT_EQ(*resolve_read_path(state, "video:1"), outside / "other.mp4");
  // Anything else is a path under the strict rule, and a token is no path.
  EXPECT_EQ(*resolve_read_path(state, (folder / "clip.mp4").string()), fs::canonical(folder / "clip.mp4"));
  EXPECT_EQ(resolve_read_path(state, (outside / "other.mp4").string()).error(), "outside the clips folder");
  EXPECT_EQ(resolve_clip_path(state, "video:1").error(), "not found: No such file or directory");
}

}  // namespace
}  // namespace corvane
