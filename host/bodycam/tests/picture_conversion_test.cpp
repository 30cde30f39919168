#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bodycam/fit_within.h"
#include "bodycam/i420_frame.h"

namespace corvane {
namespace {

std::vector<std::uint8_t> solid_bgra(std::uint32_t width, std::uint32_t height, std::uint8_t b, std::uint8_t g,
                                     std::uint8_t r) {
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t i = 0; i < width * height; ++i) bytes.insert(bytes.end(), {b, g, r, 0xff});
  return bytes;
}

TEST(FitWithinTest, PicturesShrinkByTheSideThatBindsToEvenSidesOfAtLeastTwo) {
  const struct {
    std::uint32_t w, h, max_w, max_h;
    FittedSize fitted;
  } cases[] = {
      {1920, 1080, 1280, 720, {1280, 720}},
      {2560, 1080, 1280, 720, {1280, 540}},
      {1366, 768, 1280, 720, {1280, 718}},
      {800, 600, 1280, 720, {800, 600}},
      {801, 601, 1280, 720, {800, 600}},
      {1, 1, 1280, 720, {2, 2}},
      {0, 0, 1280, 720, {2, 2}},
      {1080, 1920, 1280, 720, {404, 720}},
      {3000, 2, 1280, 720, {1280, 2}},
      {4294967295u, 4294967295u, 1280, 720, {720, 720}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fit_within(c.w, c.h, c.max_w, c.max_h), c.fitted) << c.w << "x" << c.h;
  }
}

TEST(BgraToI420Test, SolidPicturesGiveTheStudioRangeValues) {
  const struct {
    std::uint8_t b, g, r;
    std::uint8_t y, u, v;
  } cases[] = {
      {255, 255, 255, 235, 128, 128},
      {0, 0, 0, 16, 128, 128},
  };
  for (const auto& c : cases) {
    auto frame = bgra_to_i420_frame(solid_bgra(4, 2, c.b, c.g, c.r), 4, 2);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->y, std::vector<std::uint8_t>(8, c.y));
    EXPECT_EQ(frame->u, std::vector<std::uint8_t>(2, c.u));
    EXPECT_EQ(frame->v, std::vector<std::uint8_t>(2, c.v));
    EXPECT_EQ(frame->rotation, 0);
    EXPECT_EQ(frame->timestamp_us, 0);
  }
}

TEST(BgraToI420Test, OddSidesAreCutToEvenAndRowsKeepTheirPlace) {
  // 5 × 3: the left two columns white, the rest black; the last column and
  // the last row fall away.
  std::vector<std::uint8_t> bytes = solid_bgra(5, 3, 0, 0, 0);
  for (std::uint32_t y = 0; y < 3; ++y) {
    for (std::uint32_t x = 0; x < 2; ++x) std::fill_n(bytes.begin() + (y * 5 + x) * 4, 3, 255);
  }
  auto frame = bgra_to_i420_frame(bytes, 5, 3);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width, 4u);
  EXPECT_EQ(frame->height, 2u);
  EXPECT_EQ(frame->y, (std::vector<std::uint8_t>{235, 235, 16, 16, 235, 235, 16, 16}));
  EXPECT_EQ(frame->u.size(), 2u);
}

TEST(BgraToI420Test, PicturesUnderTwoByTwoOrShortOfBytesGiveNothing) {
  const struct {
    std::uint32_t width, height;
    std::size_t bytes;
  } cases[] = {{1, 1, 4}, {1, 8, 32}, {8, 1, 32}, {4, 4, 63}, {0, 0, 0}, {4294967295u, 4294967295u, 64}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes(c.bytes, 255);
    EXPECT_FALSE(bgra_to_i420_frame(bytes, c.width, c.height)) << c.width << "x" << c.height;
  }
}

screencap::YCbCrPlanes planes(std::uint32_t width, std::uint32_t height, std::uint32_t chroma_width,
                              std::uint32_t chroma_height) {
  screencap::YCbCrPlanes planes{width, height, {}, chroma_width, chroma_height, {}};
  for (std::uint32_t i = 0; i < width * height; ++i) planes.luma.push_back(static_cast<std::uint8_t>(i));
  for (std::uint32_t i = 0; i < chroma_width * chroma_height * 2; ++i) {
    planes.chroma.push_back(static_cast<std::uint8_t>(100 + i));
  }
  return planes;
}

TEST(YCbCrToI420Test, RowsAreCopiedByTheirOwnStridesAndPairsSplitIntoUAndV) {
  // Luma 5 × 3 (rows 5 bytes apart), chroma rows 3 pairs apart: the frame is
  // 4 × 2, with 2 × 1 chroma.
  auto frame = ycbcr_to_i420_frame(planes(5, 3, 3, 2));
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width, 4u);
  EXPECT_EQ(frame->height, 2u);
  EXPECT_EQ(frame->y, (std::vector<std::uint8_t>{0, 1, 2, 3, 5, 6, 7, 8}));
  EXPECT_EQ(frame->u, (std::vector<std::uint8_t>{100, 102}));
  EXPECT_EQ(frame->v, (std::vector<std::uint8_t>{101, 103}));
}

TEST(YCbCrToI420Test, PlanesTooSmallOrShortAreRefused) {
  auto short_luma = planes(4, 4, 2, 2);
  short_luma.luma.pop_back();
  auto short_chroma = planes(4, 4, 2, 2);
  short_chroma.chroma.pop_back();
  const struct {
    const char* what;
    screencap::YCbCrPlanes planes;
  } cases[] = {
      {"1 pixel wide", planes(1, 4, 1, 2)}, {"1 pixel high", planes(4, 1, 2, 1)}, {"narrow chroma", planes(4, 4, 1, 2)},
      {"low chroma", planes(4, 4, 2, 1)},   {"short luma", short_luma},           {"short chroma", short_chroma},
  };
  for (const auto& c : cases) EXPECT_FALSE(ycbcr_to_i420_frame(c.planes)) << c.what;
  EXPECT_TRUE(ycbcr_to_i420_frame(planes(4, 4, 2, 2)));
}

TEST(ScaleBgraTest, ASolidPictureKeepsItsColourAtTheNewSize) {
  auto scaled = scale_bgra(solid_bgra(6, 4, 10, 20, 30), 6, 4, 2, 2);
  ASSERT_TRUE(scaled);
  ASSERT_EQ(scaled->size(), 16u);
  // The box filter's fixed-point averages may lose a step or two.
  std::vector<std::uint8_t> expected = solid_bgra(2, 2, 10, 20, 30);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR((*scaled)[i], expected[i], 2) << i;
  EXPECT_FALSE(scale_bgra(solid_bgra(6, 4, 0, 0, 0), 6, 4, 0, 2));
  EXPECT_FALSE(scale_bgra(solid_bgra(6, 3, 0, 0, 0), 6, 4, 2, 2));
}

}  // namespace
}  // namespace corvane
