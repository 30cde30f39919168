#include "clips/import_check.h"

#include <fcntl.h>

#include "clip_folder_fixture.h"
#include "clips/clip_import.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

using ImportCheckTest = ClipFolderTest;

// The header of an MP4 video track, with its picture size, at the given
// place of the clip's bytes: the sample's 320 × 240 becomes any other.
std::string with_picture_size(std::string clip, std::uint16_t width, std::uint16_t height) {
  // The track header ("tkhd") ends with the width and height as 16.16 fixed
  // point; the sample entry ("avc1") holds them as 16-bit numbers.
  auto put16 = [&](std::size_t at, std::uint16_t value) {
    clip[at] = static_cast<char>(value >> 8);
    clip[at + 1] = static_cast<char>(value);
  };
  std::size_t entry = clip.find("avc1");
  put16(entry + 4 + 24, width);
  put16(entry + 4 + 26, height);
  std::size_t header = clip.find("tkhd");
  std::size_t size = (static_cast<unsigned char>(clip[header - 2]) << 8) | static_cast<unsigned char>(clip[header - 1]);
  put16(header - 4 + size - 8, width);
  put16(header - 4 + size - 4, height);
  return clip;
}

TEST_F(ImportCheckTest, WhatIsNoClipIsRefusedWithItsReason) {
  const std::string clip = sample_clip();
  ASSERT_GT(clip.size(), 1000u);
  std::string half_zeroed = clip;
  std::fill(half_zeroed.begin() + static_cast<long>(half_zeroed.size() / 2), half_zeroed.end(), '\0');
  std::string cut = clip.substr(0, clip.size() / 2);
  struct Case {
    const char* what;
    std::string bytes;
    const char* answer;  // empty when it is a clip
  } cases[] = {
      {"a clip", clip, ""},
      {"a clip with a free box after it", sample_clip("filler"), ""},
      {"an empty file", "", "not a clip: empty file"},
      {"text", "not a video at all, just some words", "not a clip: damaged data"},
      {"a clip whose second half is zeros", half_zeroed, "not a clip: damaged data"},
      {"a clip cut in half", cut, "not a clip: damaged data"},
      {"a picture of 32000 × 32000", with_picture_size(clip, 32000, 32000), "not a clip: picture too large"},
      {"a picture of 8192 × 8192", with_picture_size(clip, 8192, 8192), "not a clip: picture too large"},
  };
  for (const Case& c : cases) {
    fs::path file = outside / "picked.mp4";
    write(file, c.bytes);
    nimbra::OpenFile opened(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    nimbra::Status checked = check_clip_file(opened.fd());
    EXPECT_EQ(checked.ok() ? "" : checked.error(), c.answer) << c.what;
  }
}

TEST_F(ImportCheckTest, ASoundFileHoldsNoVideo) {
  // A WAVE file of a tenth of a second of silence.
  std::string wave = "RIFF";
  auto put32 = [&](std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) wave += static_cast<char>(value >> shift);
  };
  auto put16 = [&](std::uint16_t value) {
    wave += static_cast<char>(value);
    wave += static_cast<char>(value >> 8);
  };
  const std::uint32_t samples = 4800;
  put32(36 + samples * 2);
  wave += "WAVEfmt ";
  put32(16), put16(1), put16(1), put32(48000), put32(96000), put16(2), put16(16);
  wave += "data";
  put32(samples * 2);
  wave += std::string(samples * 2, '\0');
  write(outside / "sound.mp4", wave);
  nimbra::OpenFile opened(::open((outside / "sound.mp4").c_str(), O_RDONLY | O_CLOEXEC));
  EXPECT_EQ(check_clip_file(opened.fd()).error(), "not a clip: no video");
}

// The zero-byte file a member picked is not imported: no card, no file.
TEST_F(ImportCheckTest, AnEmptyPickedFileIsNotCopied) {
  write(outside / "empty.mp4", "");
  auto copied = copy_import(ImportCopy{outside / "empty.mp4", folder / "empty.mp4"}, "{}");
  ASSERT_FALSE(copied.ok());
  EXPECT_EQ(copied.error(), "not a clip: empty file");
  EXPECT_EQ(names_in(folder), std::set<std::string>());
}

}  // namespace
}  // namespace corvane
