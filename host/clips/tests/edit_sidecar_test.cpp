#include "clips/edit_sidecar.h"

#include <sys/stat.h>

#include <cerrno>
#include <latch>
#include <thread>

#include "clip_folder_fixture.h"
#include "recording/recording_files.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using nimbra::Json;

class EditSidecarTest : public ClipFolderTest {
 protected:
  void SetUp() override {
    ClipFolderTest::SetUp();
    write(clip, "video");
  }

  fs::path clip = folder / "clip.mp4";
  fs::path sidecar = folder / "clip.mp4.edit.json";
};

TEST_F(EditSidecarTest, ReadsTheTextAsItStandsOrNull) {
  write(outside / "secret.txt", R"({"v":1})");
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    Json answer;
  } cases[] = {
      {"missing", [](const fs::path&) {}, nullptr},
      {"not JSON", [](const fs::path& file) { write(file, "{\"v\":1, not json"); }, "{\"v\":1, not json"},
      {"non-ASCII", [](const fs::path& file) { write(file, "{\"title\":\"Persecución ñ 日本\"}"); },
       "{\"title\":\"Persecución ñ 日本\"}"},
      {"empty", [](const fs::path& file) { write(file, ""); }, ""},
      {"invalid UTF-8", [](const fs::path& file) { write(file, "{\"t\":\"\xff\xfe\"}"); }, nullptr},
      {"a folder", [](const fs::path& file) { fs::create_directory(file); }, nullptr},
      {"a link out of the folder", [this](const fs::path& file) { fs::create_symlink(outside / "secret.txt", file); },
       nullptr},
      {"1 MiB", [](const fs::path& file) { write(file, std::string(1 << 20, ' ')); }, std::string(1 << 20, ' ')},
      {"over 1 MiB", [](const fs::path& file) { write(file, std::string((1 << 20) + 1, ' ')); }, nullptr},
      {"a pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, nullptr},
  };
  for (const Case& c : cases) {
    fs::remove_all(sidecar);
    c.make(sidecar);
    auto text = read_edit_sidecar(state, clip.string());
    ASSERT_TRUE(text.ok()) << c.what << ": " << text.error();
    EXPECT_EQ(*text, c.answer) << c.what;
  }
}

TEST_F(EditSidecarTest, TokensAndPathsOutsideTheFolderAreRefusedAndNothingIsWritten) {
  write(outside / "other.mp4", "video");
  write(folder / "bodycam-clipbuf-20240101-090000-0001.mp4", "segment");
  state.picked["video:1"] = clip;
  struct Case {
    std::string path;
    const char* failure;
  } cases[] = {
      {"video:1", "not found: No such file or directory"},
      {(outside / "other.mp4").string(), "outside the clips folder"},
      {(folder / ".." / "elsewhere" / "other.mp4").string(), "outside the clips folder"},
      {(folder / "bodycam-clipbuf-20240101-090000-0001.mp4").string(), "not a video"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_edit_sidecar(state, c.path).error(), c.failure) << c.path;
    EXPECT_EQ(write_edit_sidecar(state, c.path, "{}").error(), c.failure) << c.path;
  }
  EXPECT_EQ(names_in(outside), std::set<std::string>{"other.mp4"});
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"clip.mp4", "bodycam-clipbuf-20240101-090000-0001.mp4"}));
}

TEST_F(EditSidecarTest, WritesTheTextByteForByteAndReplacesTheOldWhole) {
  const std::string texts[] = {"{\"title\":\"Persecución ñ 日本\",\"cuts\":[1.5,2]}", "not JSON at all", "{}"};
  for (const std::string& text : texts) {
    ASSERT_TRUE(write_edit_sidecar(state, clip.string(), text).ok());
    EXPECT_EQ(read(sidecar), text);
    EXPECT_EQ(*read_edit_sidecar(state, clip.string()), Json(text));
  }
  // No temporary file stays behind.
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"clip.mp4", "clip.mp4.edit.json"}));
}

TEST_F(EditSidecarTest, AWriteThatFailsPartWayKeepsTheOldSidecar) {
  write(sidecar, "{\"old\":true}");
  // Takes a few bytes, then finds the disk full.
  int calls = 0;
  nimbra::WriteCall fails_part_way = [&calls](int fd, const void* data, std::size_t size) -> ssize_t {
    if (calls++ == 0) return ::write(fd, data, std::min<std::size_t>(size, 5));
    errno = ENOSPC;
    return -1;
  };
  auto written = write_edit_sidecar(state, clip.string(), "{\"new\":\"a longer text\"}", fails_part_way);
  EXPECT_EQ(written.error(), "cannot write " + sidecar.string() + ": No space left on device");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(read(sidecar), "{\"old\":true}");
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"clip.mp4", "clip.mp4.edit.json"}));
}

TEST_F(EditSidecarTest, ATextTheReaderWouldRefuseIsNotWritten) {
  write(sidecar, "{\"old\":true}");
  auto written = write_edit_sidecar(state, clip.string(), std::string((1 << 20) + 1, ' '));
  EXPECT_EQ(written.error(), "edit document larger than 1048576 bytes");
  EXPECT_EQ(read(sidecar), "{\"old\":true}");
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"clip.mp4", "clip.mp4.edit.json"}));
}

TEST_F(EditSidecarTest, ALinkInTheSidecarsPlaceIsReplacedNotWrittenThrough) {
  write(outside / "target.json", "outside");
  fs::create_symlink(outside / "target.json", sidecar);
  ASSERT_TRUE(write_edit_sidecar(state, clip.string(), "{\"v\":1}").ok());
  EXPECT_EQ(read(outside / "target.json"), "outside");
  EXPECT_FALSE(fs::is_symlink(sidecar));
  EXPECT_EQ(read(sidecar), "{\"v\":1}");
}

TEST_F(EditSidecarTest, WritesAtOnceEachLandWhole) {
  // Texts of several pages, so a write takes many calls and the two overlap.
  const std::string first((1 << 20) - 7, 'a');
  const std::string second(1 << 20, 'b');
  std::latch start(2);
  auto writer = [&](const std::string& text) {
    start.arrive_and_wait();
    for (int round = 0; round < 10; ++round) EXPECT_TRUE(write_edit_sidecar(state, clip.string(), text).ok());
  };
  std::thread one(writer, std::cref(first));
  std::thread two(writer, std::cref(second));
  one.join();
  two.join();
  std::string landed = read(sidecar);
  EXPECT_TRUE(landed == first || landed == second) << landed.size() << " bytes";
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"clip.mp4", "clip.mp4.edit.json"}));
}

}  // namespace
}  // namespace corvane
