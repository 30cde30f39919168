#include "clips/clip_integrity.h"

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
}  // namespace corvane
