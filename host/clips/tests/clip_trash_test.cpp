#include "clips/clip_trash.h"

#include <cstdlib>

#include "clip_folder_fixture.h"
#include "platform/trash_fake.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Files = std::vector<fs::path>;

class ClipTrashTest : public ClipFolderTest {
 protected:
  void SetUp() override {
    ClipFolderTest::SetUp();
    for (const char* name : {"a.mp4", "a.mp4.meta.json", "a.mp4.edit.json", "b.mov", "c.mp4", "c.mp4.edit.json"}) {
      write(folder / name, name);
    }
    write(outside / "other.mp4", "video");
  }

  FakeTrash trash;
};

TEST_F(ClipTrashTest, MovesEachClipAfterItsSidecarsInOneList) {
  struct Case {
    std::vector<std::string> names;
    Files moved;
  } cases[] = {
      {{"b.mov"}, {folder / "b.mov"}},
      {{"a.mp4"}, {folder / "a.mp4.meta.json", folder / "a.mp4.edit.json", folder / "a.mp4"}},
      {{"c.mp4", "b.mov"}, {folder / "c.mp4.edit.json", folder / "c.mp4", folder / "b.mov"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    FakeTrash fresh;
    std::vector<std::string> paths;
    for (const std::string& name : c.names) paths.push_back((folder / name).string());
    ASSERT_TRUE(trash_clips(state, paths, fresh).ok());
    EXPECT_EQ(fresh.moves(), std::vector<Files>{c.moved}) << paths.size();
  }
}

TEST_F(ClipTrashTest, SidecarsThatAreNoRegularFilesStay) {
  fs::create_symlink(outside / "other.mp4", folder / "b.mov.meta.json");
  fs::create_directory(folder / "b.mov.edit.json");
  ASSERT_TRUE(trash_clips(state, {(folder / "b.mov").string()}, trash).ok());
  EXPECT_EQ(trash.moves(), std::vector<Files>{{folder / "b.mov"}});
}

TEST_F(ClipTrashTest, OnePathOutsideTheFolderMovesNothing) {
  fs::create_symlink(outside / "other.mp4", folder / "link.mp4");
  for (const fs::path& bad : {outside / "other.mp4", folder / "link.mp4", folder / ".." / "elsewhere" / "other.mp4"}) {
    auto trashed = trash_clips(state, {(folder / "a.mp4").string(), bad.string()}, trash);
    EXPECT_EQ(trashed.error(), "outside the clips folder") << bad;
  }
  EXPECT_EQ(trash_clips(state, {(folder / "a.mp4.meta.json").string()}, trash).error(), "not a video");
  EXPECT_TRUE(trash.moves().empty());
}

TEST_F(ClipTrashTest, TheBinsFailureTextPassesUnchanged) {
  trash.failure = "Unable to find or create trash directory";
  EXPECT_EQ(trash_clips(state, {(folder / "b.mov").string()}, trash).error(), trash.failure);
}

// GIO reads the data home once per process: every test of this suite shares
// one, on the same file system as the clip folders, so that the clips go to
// the user's own bin rather than a ".Trash-<uid>" folder at the mount's top.
class GioTrashTest : public ClipTrashTest {
 protected:
  static void SetUpTestSuite() { setenv("XDG_DATA_HOME", data_home().c_str(), 1); }
  static void TearDownTestSuite() { fs::remove_all(data_home()); }
  static fs::path data_home() {
    return fs::temp_directory_path() / ("corvane-trash-data-" + std::to_string(::getpid()));
  }
  void TearDown() override {
    ClipTrashTest::TearDown();
    fs::remove_all(data_home());
  }
  static std::set<std::string> in_bin(const char* part) {
    std::error_code missing;
    if (!fs::exists(data_home() / "Trash" / part, missing)) return {};
    return names_in(data_home() / "Trash" / part);
  }
};

TEST_F(GioTrashTest, ClipsAndTheirSidecarsLandInTheFreedesktopTrash) {
  ASSERT_TRUE(trash_clips(state, {(folder / "a.mp4").string(), (folder / "b.mov").string()}, gio_trash()).ok());
  EXPECT_EQ(in_bin("files"), (std::set<std::string>{"a.mp4", "a.mp4.meta.json", "a.mp4.edit.json", "b.mov"}));
  EXPECT_EQ(in_bin("info"), (std::set<std::string>{"a.mp4.trashinfo", "a.mp4.meta.json.trashinfo",
                                                   "a.mp4.edit.json.trashinfo", "b.mov.trashinfo"}));
  EXPECT_EQ(read(data_home() / "Trash" / "files" / "a.mp4.edit.json"), "a.mp4.edit.json");
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"c.mp4", "c.mp4.edit.json"}));
}

TEST_F(GioTrashTest, AFailurePartWayLeavesTheEarlierFilesMoved) {
  auto moved = gio_trash().move_to_trash({folder / "b.mov", folder / "gone.mp4", folder / "c.mp4"});
  ASSERT_FALSE(moved.ok());
  EXPECT_NE(moved.error().find("No such file or directory"), std::string::npos) << moved.error();
  EXPECT_EQ(in_bin("files"), std::set<std::string>{"b.mov"});
  EXPECT_TRUE(fs::exists(folder / "c.mp4"));
}

}  // namespace
}  // namespace corvane
