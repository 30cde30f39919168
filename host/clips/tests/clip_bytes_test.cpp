#include "clips/clip_bytes.h"

#include <sys/stat.h>

#include <limits>

#include "clip_folder_fixture.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Bytes that differ from their neighbours and repeat only every 251 bytes,
// so a slice taken at the wrong offset does not compare equal.
std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

using ClipBytesTest = ClipFolderTest;

TEST_F(ClipBytesTest, ReadsAreCappedAndStopAtTheEndOfTheFile) {
  const std::size_t size = kLargestClipRead + 1000;
  const std::string content = pattern(size);
  fs::path clip = folder / "clip.mp4";
  write(clip, content);
  constexpr std::uint64_t kNoOffset = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    std::uint64_t offset;
    std::uint64_t len;
    std::size_t answered;
  } cases[] = {
      {0, 100'000'000, kLargestClipRead},
      {7, 3, 3},
      {size - 10, 100, 10},
      {size, 10, 0},
      {size + 5, 10, 0},
      {1000, 0, 0},
      {kNoOffset, 10, 0},
      {kNoOffset / 2 - 5, 10, 0},
      {kNoOffset / 2, 10, 0},
      {kNoOffset / 2 + 1, 10, 0},
  };
  for (const Case& c : cases) {
    auto bytes = read_clip_bytes(state, clip.string(), c.offset, c.len);
    ASSERT_TRUE(bytes.ok()) << c.offset << ": " << bytes.error();
    ASSERT_EQ(bytes->size(), c.answered) << c.offset;
    if (c.answered > 0) {
      EXPECT_EQ(std::string(bytes->begin(), bytes->end()), content.substr(c.offset, c.answered)) << c.offset;
    }
  }
}

TEST_F(ClipBytesTest, PickedFilesAreReadWhereverTheyLieWhateverTheirName) {
  write(outside / "phone.MKV", "picked video");
  write(outside / "voice.ogg", "picked sound");
  state.picked["video:1"] = outside / "phone.MKV";
  state.picked["import:1"] = outside / "voice.ogg";
  for (const auto& [token, content] : {std::pair{"video:1", "picked video"}, std::pair{"import:1", "picked sound"}}) {
    auto bytes = read_clip_bytes(state, token, 7, 100);
    ASSERT_TRUE(bytes.ok()) << token << ": " << bytes.error();
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), std::string(content).substr(7)) << token;
    EXPECT_EQ(*clip_size(state, token), std::string(content).size()) << token;
  }
}

TEST_F(ClipBytesTest, SizeIsTheFilesWithLinksFollowed) {
  write(folder / "clip.mp4", pattern(12345));
  fs::create_symlink(folder / "clip.mp4", outside / "link.mov");
  state.picked["video:1"] = outside / "link.mov";
  struct stat info;
  ASSERT_EQ(::stat((folder / "clip.mp4").c_str(), &info), 0);
  EXPECT_EQ(*clip_size(state, (folder / "clip.mp4").string()), static_cast<std::uint64_t>(info.st_size));
  EXPECT_EQ(*clip_size(state, "video:1"), 12345u);
}

TEST_F(ClipBytesTest, PathErrorsComeFirstAndFileErrorsAnswerTheSystemsText) {
  write(outside / "other.mp4", "outside");
  write(folder / "bodycam-clipbuf-20240101-090000-0001.mp4", "segment");
  fs::create_symlink(outside / "other.mp4", folder / "link.mp4");
  state.picked["video:1"] = outside / "gone.mp4";
  state.picked["video:2"] = outside;
  struct Case {
    std::string path;
    const char* size_failure;
    const char* read_failure;
  } cases[] = {
      {(outside / "other.mp4").string(), "outside the clips folder", "outside the clips folder"},
      {(folder / "link.mp4").string(), "outside the clips folder", "outside the clips folder"},
      {(folder / ".." / "elsewhere" / "other.mp4").string(), "outside the clips folder", "outside the clips folder"},
      {(folder / "bodycam-clipbuf-20240101-090000-0001.mp4").string(), "not a video", "not a video"},
      {(folder / "missing.mp4").string(), "not found: No such file or directory",
       "not found: No such file or directory"},
      {"video:1", "No such file or directory", "No such file or directory"},
      // A picked name that is no regular file: neither measured nor read.
      {"video:2", "not a regular file", "not a regular file"},
  };
  for (const Case& c : cases) {
    if (c.size_failure) {
      EXPECT_EQ(clip_size(state, c.path).error(), c.size_failure) << c.path;
    }
    EXPECT_EQ(read_clip_bytes(state, c.path, 0, 10).error(), c.read_failure) << c.path;
  }
  ClipsState closed;
  EXPECT_EQ(read_clip_bytes(closed, (folder / "clip.mp4").string(), 0, 1).error(), "no clips folder open");
}

}  // namespace
}  // namespace corvane
