#include "clips/export_sessions.h"

#include <functional>

#include "clip_folder_fixture.h"
#include "clips/clip_import.h"
#include "platform/trash_fake.h"
#include "recording/recording_files.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Files = std::vector<fs::path>;

nimbra::Bytes bytes_of(const std::string& text) { return nimbra::Bytes(text.begin(), text.end()); }

// A bin that really takes the files away, into a folder of its own, so that
// a test can see what is still in the library and what is restorable.
class FolderTrash : public Trash {
 public:
  explicit FolderTrash(fs::path bin) : bin_(std::move(bin)) {}
  nimbra::Status move_to_trash(const Files& files) override {
    moved.push_back(files);
    for (const fs::path& file : files) fs::rename(file, bin_ / file.filename());
    if (after_move) after_move();
    return nimbra::Status::success();
  }
  std::vector<Files> moved;
  std::function<void()> after_move;

 private:
  fs::path bin_;
};

class ExportSessionsTest : public ClipFolderTest {
 protected:
  void SetUp() override {
    ClipFolderTest::SetUp();
    fs::create_directory(bin);
    write(clip, "old video");
    write(clip_meta, "{\"kind\":\"recording\"}");
    write(folder / "holiday.mp4.edit.json", "{}");
  }

  // The one unfinished file of the folder, an export's or an import's.
  fs::path part_file() {
    for (const std::string& name : names_in(folder)) {
      if (name.ends_with(".part") || name.ends_with(kImportPartMark)) return folder / name;
    }
    return {};
  }
  std::uint32_t begin_with(const std::string& content) {
    std::uint32_t id = begin_edit_export(state).value();
    EXPECT_TRUE(write_export(state, id, 0, bytes_of(content)).ok());
    return id;
  }

  fs::path clip = folder / "holiday.mp4";
  fs::path clip_meta = folder / "holiday.mp4.meta.json";
  fs::path bin = home / "bin";
  FolderTrash trash{bin};
  const std::string new_meta = "{\"v\":1,\"kind\":\"edit\"}";
};

TEST_F(ExportSessionsTest, WritesLandAtTheirOffsetsAndGrowTheFile) {
  std::uint32_t id = begin_edit_export(state).value();
  EXPECT_EQ(id, 1u);
  fs::path part = part_file();
  EXPECT_TRUE(part.filename().string().starts_with("edit-"));
  EXPECT_TRUE(part.filename().string().ends_with("-1.mp4.part"));
  ASSERT_TRUE(write_export(state, id, 0, bytes_of("AAAAAAAA")).ok());
  ASSERT_TRUE(write_export(state, id, 8, bytes_of("BBBB")).ok());
  ASSERT_TRUE(write_export(state, id, 0, bytes_of("CCCCCCCC")).ok());
  EXPECT_EQ(read(part), "CCCCCCCCBBBB");
  ASSERT_TRUE(write_export(state, id, 14, bytes_of("Z")).ok());
  EXPECT_EQ(read(part), std::string("CCCCCCCCBBBB\0\0Z", 15));
  // Past the free space of the disk, as far as any offset the page may name, nothing is written.
  for (std::uint64_t far : {std::uint64_t{1} << 50, std::uint64_t{1} << 63}) {
    EXPECT_EQ(write_export(state, id, far, bytes_of("Z")).error(),
              "write at " + std::to_string(far) + " is past what the disk can hold");
  }
  EXPECT_EQ(fs::file_size(part), 15u);

  auto final_path = finish_export(state, id, new_meta, std::nullopt, trash);
  ASSERT_TRUE(final_path.ok()) << final_path.error();
  EXPECT_EQ(fs::path(*final_path), fs::path(part).replace_extension());
  EXPECT_EQ(read(*final_path), std::string("CCCCCCCCBBBB\0\0Z", 15));
  EXPECT_EQ(read(*final_path + ".meta.json"), new_meta);
  EXPECT_FALSE(fs::exists(part));
}

TEST_F(ExportSessionsTest, EverySessionHasItsOwnIdAndFile) {
  std::uint32_t first = begin_edit_export(state).value();
  std::uint32_t second = begin_edit_export(state).value();
  std::uint32_t third = begin_import(state, "holiday.mp4").value();
  EXPECT_EQ((std::vector<std::uint32_t>{first, second, third}), (std::vector<std::uint32_t>{1, 2, 3}));
  std::size_t parts = 0;
  for (const std::string& name : names_in(folder)) parts += name.ends_with(".part") || name.ends_with(kImportPartMark);
  EXPECT_EQ(parts, 3u);
}

TEST_F(ExportSessionsTest, ImportsTakeAVideoNameOfTheirOwnAndIgnoreReplace) {
  EXPECT_EQ(begin_import(state, "holiday.mkv").error(), "not a video");
  std::uint32_t id = begin_import(state, "Holiday.MOV").value();
  EXPECT_TRUE(fs::exists(folder / "Holiday.mov.import-part"));
  ASSERT_TRUE(write_export(state, id, 0, bytes_of(sample_clip())).ok());
  auto final_path = finish_export(state, id, std::nullopt, clip.string(), trash);
  ASSERT_TRUE(final_path.ok()) << final_path.error();
  EXPECT_EQ(*final_path, (folder / "Holiday.mov").string());
  EXPECT_EQ(read(*final_path), sample_clip());
  EXPECT_FALSE(fs::exists(*final_path + ".meta.json"));
  EXPECT_EQ(read(clip), "old video");
  EXPECT_TRUE(trash.moved.empty());
}

// What the page sent for an import is checked as a copied file is: what is
// no clip is refused with its reason, and its file goes.
TEST_F(ExportSessionsTest, AnImportThatIsNoClipIsRefusedAndLeavesNoFile) {
  for (const char* sent : {"", "not a video"}) {
    std::uint32_t id = begin_import(state, "Sent.mp4").value();
    if (*sent) {
      ASSERT_TRUE(write_export(state, id, 0, bytes_of(sent)).ok());
    }
    auto final_path = finish_export(state, id, std::nullopt, std::nullopt, trash);
    ASSERT_FALSE(final_path.ok()) << sent;
    EXPECT_EQ(final_path.error(), *sent ? "not a clip: damaged data" : "not a clip: empty file");
    EXPECT_FALSE(fs::exists(folder / "Sent.mp4"));
    EXPECT_FALSE(fs::exists(folder / "Sent.mp4.import-part"));
  }
}

TEST_F(ExportSessionsTest, FinishedAndAbortedSessionsAreGone) {
  std::uint32_t finished = begin_with("done");
  ASSERT_TRUE(finish_export(state, finished, std::nullopt, std::nullopt, trash).ok());
  std::uint32_t aborted = begin_with("dropped");
  fs::path part = part_file();
  abort_export(state, aborted);
  EXPECT_FALSE(fs::exists(part));
  abort_export(state, 99);
  for (std::uint32_t id : {finished, aborted, 99u}) {
    EXPECT_EQ(write_export(state, id, 0, bytes_of("late")).error(), "unknown export");
    EXPECT_EQ(finish_export(state, id, std::nullopt, std::nullopt, trash).error(), "unknown export");
  }
}

TEST_F(ExportSessionsTest, AReplaceThatIsNoClipOfTheFolderKeepsThePart) {
  write(outside / "other.mp4", "video");
  fs::create_directory(folder / "sub");
  write(folder / "sub" / "deeper.mp4", "video");
  write(folder / "notes.txt", "text");
  struct Case {
    fs::path replace;
    const char* error;
  } cases[] = {
      {outside / "other.mp4", "outside the clips folder"},
      {folder / "sub" / "deeper.mp4", "outside the clips folder"},
      {folder / "notes.txt", "not a video"},
  };
  for (const Case& c : cases) {
    std::uint32_t id = begin_with("new video");
    fs::path part = part_file();
    EXPECT_EQ(finish_export(state, id, new_meta, c.replace.string(), trash).error(), c.error);
    EXPECT_EQ(read(part), "new video");
    EXPECT_EQ(write_export(state, id, 0, bytes_of("late")).error(), "unknown export");
    fs::remove(part);
  }
  EXPECT_TRUE(trash.moved.empty());
}

TEST_F(ExportSessionsTest, AReplaceBinsTheClipWithItsSidecarsAndTakesItsName) {
  fs::create_directory(folder / "sub");
  std::uint32_t id = begin_with("new video");
  auto final_path = finish_export(state, id, new_meta, (folder / "sub" / ".." / "holiday.mp4").string(), trash);
  ASSERT_TRUE(final_path.ok()) << final_path.error();
  EXPECT_EQ(*final_path, clip.string());
  EXPECT_EQ(trash.moved, (std::vector<Files>{{clip_meta, folder / "holiday.mp4.edit.json", clip}}));
  EXPECT_EQ(names_in(bin), (std::set<std::string>{"holiday.mp4", "holiday.mp4.meta.json", "holiday.mp4.edit.json"}));
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"holiday.mp4", "holiday.mp4.meta.json", "sub"}));
  EXPECT_EQ(read(clip), "new video");
  EXPECT_EQ(read(clip_meta), new_meta);
}

TEST_F(ExportSessionsTest, AFailedReplaceLosesNeitherClip) {
  // The bin refuses: the original stays in place and the new clip is listed
  // under its own name, with its sidecar.
  FakeTrash refusing;
  refusing.failure = "the bin is full";
  std::uint32_t id = begin_with("new video");
  fs::path own = fs::path(part_file()).replace_extension();
  EXPECT_EQ(finish_export(state, id, new_meta, clip.string(), refusing).error(),
            "couldn't replace the original: the bin is full");
  EXPECT_EQ(read(clip), "old video");
  EXPECT_EQ(read(own), "new video");
  EXPECT_EQ(read(sidecar_path(own, "meta.json")), new_meta);
  fs::remove(own);
  fs::remove(sidecar_path(own, "meta.json"));

  // The last rename fails (something else took the name): the original is in
  // the bin, the new clip still listed under its own name.
  trash.after_move = [this] {
    fs::create_directory(clip);
    write(clip / "inside", "x");
  };
  id = begin_with("newer video");
  own = fs::path(part_file()).replace_extension();
  EXPECT_EQ(finish_export(state, id, std::nullopt, clip.string(), trash).error(), "Is a directory");
  EXPECT_EQ(read(bin / "holiday.mp4"), "old video");
  EXPECT_EQ(read(own), "newer video");
}

TEST_F(ExportSessionsTest, NothingStartsWithoutAnOpenFolder) {
  ClipsState closed;
  EXPECT_EQ(begin_edit_export(closed).error(), "no clips folder open");
  EXPECT_EQ(begin_import(closed, "a.mp4").error(), "no clips folder open");
}

}  // namespace
}  // namespace corvane
