#include "screencap/hdr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "screencap/capture_fake.h"

namespace corvane::screencap {
namespace {

TEST(SdrWhiteLevel, FromTheDisplaysLevelInThousandthsOf80Nits) {
  struct Case {
    std::optional<DisplayColourInfo> info;
    bool advanced_colour;
    float nits;
  };
  const Case cases[] = {
      {DisplayColourInfo{true, 2500}, true, 200},
      {DisplayColourInfo{true, 1000}, true, 80},
      // A failed query and a level of 0 both mean the default 200 nits.
      {DisplayColourInfo{true, std::nullopt}, true, 200},
      {DisplayColourInfo{true, 0}, true, 200},
      {DisplayColourInfo{true, 500}, true, 80},
      {DisplayColourInfo{true, 12500}, true, 1000},
      {DisplayColourInfo{true, 40000}, true, 1000},
      {DisplayColourInfo{false, 2500}, false, 0},
      {std::nullopt, false, 0},
  };
  for (const Case& c : cases) {
    FakeDisplayColour provider;
    if (c.info) provider.monitors[3] = *c.info;
    SdrWhiteLevel level = sdr_white_level(provider, 3);
    EXPECT_EQ(level.advanced_colour, c.advanced_colour);
    if (c.advanced_colour) {
      EXPECT_FLOAT_EQ(level.nits, c.nits);
    }
  }
  EXPECT_FALSE(sdr_white_level(x11_display_colour(), 0).advanced_colour);
}

TEST(HdrToSdr, ScalesToWhiteDimsBrightColoursAsAWholeAndEncodesSrgb) {
  struct Case {
    Rgb scrgb;
    float nits;
    Rgb expected;
  };
  const Case cases[] = {
      {{1, 1, 1}, 200, {0.6653f, 0.6653f, 0.6653f}},
      {{12.5f, 0, 0}, 200, {1, 0, 0}},
      // Above white: divided by the brightest channel, so the hue stays.
      {{4, 2, 0}, 80, {1, 0.7354f, 0}},
      {{-0.5f, 0.5f, -2}, 80, {0, 0.7354f, 0}},
      // The linear segment of the sRGB curve.
      {{0.002f, 0, 0}, 80, {0.02584f, 0, 0}},
      {{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0}, 80, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Rgb out = hdr_to_sdr(c.scrgb, 80.0f / c.nits);
    EXPECT_NEAR(out.r, c.expected.r, 1e-3);
    EXPECT_NEAR(out.g, c.expected.g, 1e-3);
    EXPECT_NEAR(out.b, c.expected.b, 1e-3);
  }
}

TEST(HdrToSdr, HalfFloats) {
  const std::pair<uint16_t, float> cases[] = {
      {0x3c00, 1.0f},        {0xc000, -2.0f}, {0x0001, 5.9604645e-8f}, {0x7bff, 65504.0f},
      {0x3555, 0.33325195f}, {0x0000, 0.0f},  {0x4a40, 12.5f},
  };
  for (auto [half, value] : cases) EXPECT_FLOAT_EQ(half_to_float(half), value) << std::hex << half;
  EXPECT_TRUE(std::isinf(half_to_float(0x7c00)));
}

Surface half_float_frame(uint32_t width, uint32_t height, std::array<uint16_t, 4> pixel) {
  Surface frame = make_surface(width, height, PixelFormat::Rgba16Float);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) std::memcpy(frame.row(y) + x * 8, pixel.data(), 8);
  }
  return frame;
}

TEST(HdrConverter, ConvertsHalfFloatFramesIntoOneReusedSurfacePerSize) {
  HdrConverter converter(200);
  EXPECT_EQ(converter.convert(make_surface(4, 4, PixelFormat::Bgra8Unorm)), nullptr);

  // Red (12.5, 0, 0) and white (1, 1, 1) at 200 nits.
  auto first = converter.convert(half_float_frame(3, 2, {0x4a40, 0, 0, 0x3c00}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->format, PixelFormat::Bgra8Unorm);
  EXPECT_EQ(first->width, 3u);
  EXPECT_EQ((std::vector<uint8_t>(first->row(1) + 8, first->row(1) + 12)), (std::vector<uint8_t>{0, 0, 255, 255}));

  auto second = converter.convert(half_float_frame(3, 2, {0x3c00, 0x3c00, 0x3c00, 0x3c00}));
  EXPECT_EQ(second, first);
  EXPECT_EQ((std::vector<uint8_t>(second->row(0), second->row(0) + 4)), (std::vector<uint8_t>{170, 170, 170, 255}));

  auto resized = converter.convert(half_float_frame(5, 1, {0, 0, 0, 0}));
  EXPECT_NE(resized, first);
  EXPECT_EQ(resized->width, 5u);
  EXPECT_EQ(resized->height, 1u);
}

}  // namespace
}  // namespace corvane::screencap
