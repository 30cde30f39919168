#include "bodycam/thumbnail.h"

#include <gtest/gtest.h>

#include <future>

#include "bodycam/tests/bodycam_fixture.h"
#include "bodycam/tests/thumbnail_png.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using nimbra::Json;
using screencap::FakeCaptureBackend;

// The text a command resolved with, or its rejection's text in brackets.
std::string text_of(const nimbra::Answer& answer) {
  if (auto* json = std::get_if<Json>(&answer); json && json->is_string()) return json->get<std::string>();
  return "[" + BodycamApp::rejection(answer) + "]";
}

std::vector<std::uint8_t> solid_bgra(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> bgra) {
  std::vector<std::uint8_t> bytes;
  for (std::uint64_t i = 0; i < std::uint64_t{width} * height; ++i) bytes.insert(bytes.end(), bgra.begin(), bgra.end());
  return bytes;
}

TEST(EncodeThumbnail, FitsIntoTheThumbnailBoxWithTheSourceColours) {
  struct Case {
    std::uint32_t width, height, fitted_width, fitted_height;
  } cases[] = {{1920, 1080, 200, 112}, {1280, 1024, 156, 124}, {150, 100, 150, 100}, {1, 1, 2, 2}};
  for (const Case& c : cases) {
    auto decoded =
        decode_thumbnail(encode_thumbnail(solid_bgra(c.width, c.height, {10, 20, 30, 255}), c.width, c.height));
    ASSERT_TRUE(decoded) << c.width << "x" << c.height;
    EXPECT_EQ(decoded->width, c.fitted_width);
    EXPECT_EQ(decoded->height, c.fitted_height);
    // Blue, green, red in; red, green, blue out.
    EXPECT_EQ(std::vector<std::uint8_t>(decoded->rgba.begin(), decoded->rgba.begin() + 4),
              (std::vector<std::uint8_t>{30, 20, 10, 255}));
  }
}

TEST(EncodeThumbnail, TooFewBytesGiveNoPicture) {
  auto bytes = solid_bgra(4, 4, {1, 2, 3, 255});
  bytes.pop_back();
  EXPECT_EQ(encode_thumbnail(bytes, 4, 4), "");
  EXPECT_EQ(encode_thumbnail({}, 0, 0), "");
  EXPECT_NE(encode_thumbnail(solid_bgra(4, 4, {1, 2, 3, 255}), 4, 4), "");
}

TEST(ResampleRgba, AReductionAveragesTheCoveredPixels) {
  // A one-pixel checkerboard of black and white, a quarter as wide and high.
  std::vector<std::uint8_t> board;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      std::uint8_t v = (x + y) % 2 ? 255 : 0;
      board.insert(board.end(), {v, v, v, 255});
    }
  }
  auto reduced = resample_rgba(board, 64, 64, 16, 16);
  ASSERT_EQ(reduced.size(), 16u * 16 * 4);
  // Only at the corners do both passes cut the kernel on one side, which
  // leaves more of one colour than of the other.
  auto corner = [](std::size_t x, std::size_t y) { return (x == 0 || x == 15) && (y == 0 || y == 15); };
  for (std::size_t y = 0; y < 16; ++y) {
    for (std::size_t x = 0; x < 16; ++x) {
      const std::uint8_t* pixel = &reduced[(y * 16 + x) * 4];
      if (!corner(x, y)) {
        EXPECT_NEAR(pixel[0], 127.5, 1.0) << x << "," << y;
      }
      EXPECT_EQ(pixel[3], 255);
    }
  }
}

TEST(ResampleRgba, AGradientStaysMonotonic) {
  std::vector<std::uint8_t> gradient;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 256; ++x) gradient.insert(gradient.end(), {static_cast<std::uint8_t>(x), 0, 0, 255});
  }
  auto reduced = resample_rgba(gradient, 256, 10, 60, 4);
  for (std::size_t y = 0; y < 4; ++y) {
    for (std::size_t x = 1; x < 60; ++x) {
      EXPECT_LT(reduced[(y * 60 + x - 1) * 4], reduced[(y * 60 + x) * 4]) << x;
    }
  }
}

TEST(BgraFromYCbCr, ConvertsBt709LimitedRangeAndClampsAtBothEnds) {
  struct Case {
    std::uint8_t y, cb, cr;
    std::array<std::uint8_t, 4> bgra;
  } cases[] = {
      {16, 128, 128, {0, 0, 0, 255}},         // black
      {235, 128, 128, {254, 254, 254, 255}},  // white: 1.164 × 219 = 254.9, truncated
      {0, 128, 128, {0, 0, 0, 255}},          // below black: clamped to 0
      {255, 255, 255, {255, 183, 255, 255}},  // past white: clamped to 255
      {100, 90, 200, {17, 67, 226, 255}},
  };
  for (const Case& c : cases) {
    screencap::YCbCrPlanes planes{2, 2, std::vector<std::uint8_t>(4, c.y), 1, 1, {c.cb, c.cr}};
    auto picture = bgra_from_ycbcr(planes);
    ASSERT_TRUE(picture);
    EXPECT_EQ(std::vector<std::uint8_t>(picture->bytes.begin(), picture->bytes.begin() + 4),
              std::vector<std::uint8_t>(c.bgra.begin(), c.bgra.end()))
        << int(c.y) << " " << int(c.cb) << " " << int(c.cr);
  }
}

TEST(BgraFromYCbCr, PlanesTooSmallForTheirSizeGiveNothing) {
  std::vector<std::uint8_t> luma(4, 100);
  EXPECT_FALSE(bgra_from_ycbcr({1, 4, luma, 1, 1, {128, 128}}));
  EXPECT_FALSE(bgra_from_ycbcr({2, 2, luma, 0, 1, {}}));
  EXPECT_FALSE(bgra_from_ycbcr({2, 2, {100, 100, 100}, 1, 1, {128, 128}}));
  EXPECT_FALSE(bgra_from_ycbcr({2, 2, luma, 1, 1, {128}}));
  // Each pixel takes the chroma pair of its half-resolution position.
  auto picture = bgra_from_ycbcr({4, 2, std::vector<std::uint8_t>(8, 126), 2, 1, {128, 128, 128, 255}});
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->bytes[2], 128);          // pixel 0: grey
  EXPECT_EQ(picture->bytes[2 * 4 + 2], 255);  // pixel 2: the second pair's red
}

screencap::CaptureFrame half_float_frame() {
  auto surface =
      std::make_shared<screencap::Surface>(screencap::make_surface(4, 4, screencap::PixelFormat::Rgba16Float));
  screencap::CaptureFrame frame;
  frame.width = frame.height = 4;
  frame.pixel_format = surface->format;
  frame.surface = std::move(surface);
  return frame;
}

TEST(PreviewSlot, AnUnusableFirstFrameEndsTheWaitAtOnceWithoutAPicture) {
  PreviewSlot slot;
  slot.on_preview_frame(screencap::ErrEvent{{"lost the device"}});
  slot.on_preview_frame(screencap::VideoEvent{half_float_frame()});
  // Had the slot stayed open, this wait would hold the test for an hour.
  EXPECT_FALSE(slot.wait(std::chrono::hours(1)));
}

class ThumbnailCommandTest : public ::testing::Test {
 protected:
  ThumbnailCommandTest() {
    capture.display_list = {{0, {0, 0, 1920, 1080}}};
    capture.display_bgra = {0, 0, 255, 255};
    FakeCaptureBackend::FakeWindow window;
    window.rect = {10, 20, 1290, 1044};
    window.bgra = {255, 0, 0, 255};
    window.title = "Viewer";
    capture.windows = {{0x700000042, window}};
  }

  // Runs the command while the test lets the fake deliver one frame.
  // The frame waits in the fake before the command starts its stream, so the command's own wait for a
  // frame holds however slowly the machine schedules the test.
  nimbra::Answer thumbnail_with_a_frame(const std::string& source) {
    capture.emit_frames(1);
    return call(source);
  }
  nimbra::Answer call(const std::string& source) {
    return bodycam.call("capture_thumbnail", Json{{"sourceId", source}});
  }

  FakeCaptureBackend capture;
  BodycamApp bodycam{[this]() -> nimbra::Expected<screencap::CaptureBackend*> { return &capture; },
                     screencap::x11_capture_capabilities()};
};

TEST_F(ThumbnailCommandTest, AFrameBecomesAFittedPictureOfItsSource) {
  struct Case {
    const char* source;
    std::uint32_t width, height;
    std::vector<std::uint8_t> rgba;
  } cases[] = {{"screen:0", 200, 112, {255, 0, 0, 255}}, {"window:66", 156, 124, {0, 0, 255, 255}}};
  for (const Case& c : cases) {
    std::string url = text_of(thumbnail_with_a_frame(c.source));
    auto decoded = decode_thumbnail(url);
    ASSERT_TRUE(decoded) << c.source << ": " << url;
    EXPECT_EQ(decoded->width, c.width);
    EXPECT_EQ(decoded->height, c.height);
    EXPECT_EQ(std::vector<std::uint8_t>(decoded->rgba.begin(), decoded->rgba.begin() + 4), c.rgba);
  }
}

TEST_F(ThumbnailCommandTest, ErrorsComeInTheirOrder) {
  EXPECT_EQ(BodycamApp::rejection(call("tab:1")), "bad source id");
  EXPECT_EQ(BodycamApp::rejection(call("screen:9")), "capture source unavailable");
  EXPECT_EQ(BodycamApp::rejection(call("window:7")), "capture source unavailable");
  DeniedCapabilities denied;
  BodycamApp refused([this]() -> nimbra::Expected<screencap::CaptureBackend*> { return &capture; }, denied);
  EXPECT_EQ(BodycamApp::rejection(refused.call("capture_thumbnail", Json{{"sourceId", "tab:1"}})), "bad source id");
  EXPECT_EQ(BodycamApp::rejection(refused.call("capture_thumbnail", Json{{"sourceId", "screen:9"}})),
            "screen capture permission denied");
  capture.open_error = "no capture today";
  EXPECT_EQ(BodycamApp::rejection(call("screen:0")), "Other(\"Failed to create graphics capture item from HMONITOR\")");
}

TEST_F(ThumbnailCommandTest, ASourceThatNeverDeliversGivesNothingAfterTheWait) {
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(text_of(call("screen:0")), "");
  EXPECT_GE(std::chrono::steady_clock::now() - started, 2s);
}

TEST_F(ThumbnailCommandTest, AWindowClosingAfterItsStreamStartedGivesNothing) {
  auto answer = std::async(std::launch::async, [&] { return call("window:66"); });
  ASSERT_TRUE(capture.wait_streaming(10s));
  capture.close_window(0x700000042);
  EXPECT_EQ(text_of(answer.get()), "");
}

}  // namespace
}  // namespace corvane
