#include "clips/clip_integrity.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "clip_folder_fixture.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A box of `size` bytes as its header declares it, holding `body` (which
// may be shorter than declared, as in a cut file).
std::string box(const char* type, std::uint32_t size, const std::string& body = "") {
  std::string bytes = {char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
  return bytes + type + body;
}

std::string large_box(const char* type, std::uint64_t size, const std::string& body) {
  std::string bytes = box(type, 1);
  for (int shift = 56; shift >= 0; shift -= 8) bytes += char(size >> shift);
  return bytes + body;
}

class ClipIntegrityTest : public ClipFolderTest {};

TEST_F(ClipIntegrityTest, AFileIsDamagedWhenItsLastBoxReachesPastItsEnd) {
  const std::string ftyp = box("ftyp", 12, "isom");
  const std::string moov = box("moov", 16, std::string(8, 'm'));
  struct Case {
    const char* what;
    std::string bytes;
    bool damaged;
  } cases[] = {
      {"whole", ftyp + moov + box("mdat", 20, std::string(12, 'd')), false},
      {"its media data cut", ftyp + moov + box("mdat", 20, std::string(5, 'd')), true},
      {"its index cut", ftyp + box("mdat", 12, "dddd") + box("moov", 16, "mm"), true},
      {"cut inside a box header", ftyp + moov + std::string(2, '\0'), true},
      {"a whole 64-bit box", ftyp + large_box("mdat", 20, "dddd"), false},
      {"a cut 64-bit box", ftyp + large_box("mdat", 4000, "dddd"), true},
      {"a last box running to the end", ftyp + box("mdat", 0, "dddd"), false},
      {"fragments, the last one cut",
       ftyp + moov + box("moof", 8) + box("mdat", 10, "dd") + box("moof", 8) + box("mdat", 10, "d"), true},
      {"no MP4 at all", std::string(64, 'x'), false},
      {"empty", "", false},
      {"shorter than a box header", "abc", false},
  };
  for (const Case& c : cases) {
    fs::path video = folder / "clip.mp4";
    write(video, c.bytes);
    EXPECT_EQ(ends_before_its_boxes(video), c.damaged) << c.what;
  }
  EXPECT_FALSE(ends_before_its_boxes(folder / "missing.mp4"));
}

// The walk is remembered while the file keeps its identity, size and time:
// bytes changed under the same size and time are not read again, a new time
// is.
TEST_F(ClipIntegrityTest, AWalkIsMadeAgainOnlyForAFileThatChanged) {
  const std::string ftyp = box("ftyp", 12, "isom");
  const std::string cut = ftyp + box("mdat", 20, "dddd");
  const std::string whole = ftyp + box("mdat", 12, "dddd");
  ASSERT_EQ(cut.size(), whole.size());
  fs::path video = folder / "clip.mp4";
  auto stat_of = [&] {
    struct stat info;
    EXPECT_EQ(::lstat(video.c_str(), &info), 0);
    return info;
  };
  auto set_time = [&](std::int64_t seconds) {
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, video.c_str(), times, 0), 0);
  };
  BoxWalks walks;
  write(video, cut);
  set_time(1'700'000'000);
  EXPECT_TRUE(walks.ends_before_its_boxes(video, stat_of()));
  // Rewritten in place: same inode, size and (restored) time.
  {
    std::fstream in_place(video, std::ios::in | std::ios::out | std::ios::binary);
    in_place << whole;
  }
  set_time(1'700'000'000);
  EXPECT_TRUE(walks.ends_before_its_boxes(video, stat_of()));
  set_time(1'700'000'001);
  EXPECT_FALSE(walks.ends_before_its_boxes(video, stat_of()));

  // Forgotten once a listing no longer asks about it.
  walks.forget_unasked();
  walks.forget_unasked();
  write(video, cut);
  set_time(1'700'000'001);
  EXPECT_TRUE(walks.ends_before_its_boxes(video, stat_of()));
}

}  // namespace
}  // namespace corvane
