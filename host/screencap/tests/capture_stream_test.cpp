#include "screencap/capture_stream.h"

#include <gtest/gtest.h>

#include "screencap/capture_fake.h"
#include "screencap/tests/stream_recorder.h"

namespace corvane::screencap {
namespace {

using namespace std::chrono_literals;

constexpr WindowHandle kGame = 0x1200007;

class CaptureStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend.display_list = {{0, {0, 0, 1920, 1080}}, {1, {1920, 0, 3840, 1080}}};
    FakeCaptureBackend::FakeWindow game;
    game.rect = {100, 100, 420, 340};
    game.bgra = {0x10, 0x20, 0xc0, 0xff};
    game.half = {0x3c00, 0x3c00, 0x3c00, 0x3c00};  // scRGB white
    backend.windows = {{kGame, game}};
  }

  CaptureConfig window_config(double width = 320, double height = 240) {
    CaptureConfig config;
    config.target = WindowTarget{kGame};
    config.width = width;
    config.height = height;
    return config;
  }

  std::unique_ptr<CaptureStream> start(CaptureConfig config, bool borderless_supported = false) {
    auto started =
        start_capture_stream({backend, colour}, std::move(config), borderless_supported, recorder.callback());
    if (auto* error = std::get_if<StreamStartError>(&started)) {
      ADD_FAILURE() << error->debug_text();
      return nullptr;
    }
    return std::move(std::get<std::unique_ptr<CaptureStream>>(started));
  }

  FakeCaptureBackend backend;
  FakeDisplayColour colour;
  StreamRecorder recorder;
};

TEST_F(CaptureStreamTest, StartFailuresAreTextsAndDeliverNothing) {
  struct Case {
    std::function<void(CaptureConfig&, FakeCaptureBackend&)> arrange;
    bool borderless_supported;
    std::string debug_text;
  };
  const Case cases[] = {
      {[](auto& config, auto&) { config.borderless = true; }, false, R"(UnauthorizedFeature("Borderless Capture"))"},
      {[](auto& config, auto&) { config.pixel_format = static_cast<CapturePixelFormat>(2); }, true,
       "UnsupportedPixelFormat"},
      {[](auto& config, auto&) { config.target = WindowTarget{42}; }, false,
       R"(Other("Failed to create graphics capture item from HWND: no such window"))"},
      {[](auto& config, auto& backend) {
         config.target = DisplayTarget{1, {1920, 0, 3840, 1080}};
         backend.open_error = "no such monitor";
       },
       false, R"(Other("Failed to create graphics capture item from HMONITOR"))"},
      {[](auto& config, auto&) { config.width = -4; }, false,
       R"(Other("Failed to create Direct3D11CaptureFramePool: invalid pool of 3 frames of 0x240"))"},
      {[](auto& config, auto&) { config.buffer_count = 0; }, false,
       R"(Other("Failed to create Direct3D11CaptureFramePool: invalid pool of 0 frames of 320x240"))"},
      {[](auto& config, auto&) { config.height = 1e12; }, false,
       R"(Other("Failed to create Direct3D11CaptureFramePool: invalid pool of 3 frames of 320x-727379968"))"},
      {[](auto&, auto& backend) { backend.prepare_error = "out of \"memory\""; }, false,
       R"(Other("Failed to create Direct3D11CaptureFramePool: out of \"memory\""))"},
  };
  for (const Case& c : cases) {
    backend.open_error.clear();
    backend.prepare_error.clear();
    CaptureConfig config = window_config();
    c.arrange(config, backend);
    auto started = start_capture_stream({backend, colour}, config, c.borderless_supported, recorder.callback());
    ASSERT_TRUE(std::holds_alternative<StreamStartError>(started)) << c.debug_text;
    EXPECT_EQ(std::get<StreamStartError>(started).debug_text(), c.debug_text);
  }
  EXPECT_TRUE(recorder.events().empty());
}

TEST_F(CaptureStreamTest, FramesCarryThePoolSizeAndCountFromZero) {
  // 639.95 is 640 once the pool size is taken; odd fractions truncate.
  auto stream = start(window_config(639.95, 479.5), true);
  ASSERT_TRUE(stream);
  backend.emit_frames(3);
  ASSERT_TRUE(recorder.wait_for(3));
  auto frames = recorder.frames();
  for (uint64_t i = 0; i < 3; ++i) {
    EXPECT_EQ(frames[i].facts.frame_id, i);
    EXPECT_EQ(frames[i].facts.width, 640u);
    EXPECT_EQ(frames[i].facts.height, 479u);
    EXPECT_EQ(frames[i].facts.pixel_format, PixelFormat::Bgra8Unorm);
    EXPECT_EQ(frames[i].facts.dpi, 96u);
  }
  EXPECT_EQ(frames[0].facts.elapsed, 0ns);
  EXPECT_LE(frames[1].facts.elapsed, frames[2].facts.elapsed);
  auto& bitmap = std::get<Bgra8Bitmap>(*frames[0].bitmap);
  // The window is 320 × 240: the rest of the pool-sized frame is padding.
  EXPECT_EQ(bitmap.data[(10 * 640 + 10) * 4 + 2], 0xc0);
  EXPECT_EQ(bitmap.data[(10 * 640 + 400) * 4 + 2], 0);
  EXPECT_EQ(bitmap.data[(300 * 640 + 10) * 4 + 2], 0);
}

TEST_F(CaptureStreamTest, AResizedWindowKeepsThePoolSize) {
  auto stream = start(window_config());
  ASSERT_TRUE(stream);
  backend.set_window_rect(kGame, {0, 0, 1000, 800});
  backend.emit_frames(1);
  ASSERT_TRUE(recorder.wait_for(1));
  auto frame = recorder.frames()[0];
  EXPECT_EQ(frame.facts.width, 320u);
  auto& bitmap = std::get<Bgra8Bitmap>(*frame.bitmap);
  EXPECT_EQ(bitmap.width, 320u);
  EXPECT_EQ(bitmap.height, 240u);
  EXPECT_EQ(bitmap.data.back(), 0xff);
}

TEST_F(CaptureStreamTest, TenBitCapturesDeliverTenBitFrames) {
  CaptureConfig config = window_config();
  config.pixel_format = CapturePixelFormat::Rgba10;
  auto stream = start(config);
  ASSERT_TRUE(stream);
  backend.emit_frames(1);
  ASSERT_TRUE(recorder.wait_for(1));
  auto frame = recorder.frames()[0];
  EXPECT_EQ(frame.facts.pixel_format, PixelFormat::Rgb10A2Unorm);
  EXPECT_TRUE(std::holds_alternative<Rgba10Bitmap>(*frame.bitmap));
}

TEST_F(CaptureStreamTest, EndIsDeliveredOnceWhicheverWayTheStreamEnds) {
  enum class Way { StopTwice, WindowClosedThenStop, ReleaseOnly, StopThenWindowClosed };
  for (Way way : {Way::StopTwice, Way::WindowClosedThenStop, Way::ReleaseOnly, Way::StopThenWindowClosed}) {
    // A backend of its own: frames emitted after the end stay unclaimed.
    FakeCaptureBackend fresh;
    fresh.windows = backend.windows;
    StreamRecorder events;
    auto started = start_capture_stream({fresh, colour}, window_config(), false, events.callback());
    auto stream = std::move(std::get<std::unique_ptr<CaptureStream>>(started));
    fresh.emit_frames(2);
    ASSERT_TRUE(events.wait_for(2));
    switch (way) {
      case Way::StopTwice:
        EXPECT_TRUE(stream->stop().ok());
        EXPECT_TRUE(stream->stop().ok());
        break;
      case Way::WindowClosedThenStop:
        fresh.close_window(kGame);
        ASSERT_TRUE(events.wait_for(3));
        EXPECT_TRUE(stream->stop().ok());
        break;
      case Way::ReleaseOnly:
        break;
      case Way::StopThenWindowClosed:
        stream->stop();
        fresh.close_window(kGame);
        break;
    }
    fresh.emit_frames(2);
    stream.reset();
    EXPECT_EQ(events.events(), (std::vector<std::string>{"video", "video", "end"})) << static_cast<int>(way);
  }
}

TEST_F(CaptureStreamTest, AFailedFrameIsReportedAndTheStreamGoesOn) {
  auto stream = start(window_config());
  ASSERT_TRUE(stream);
  backend.fail_next_frame("device lost");
  ASSERT_TRUE(recorder.wait_for(1));
  backend.emit_frames(1);
  ASSERT_TRUE(recorder.wait_for(2));
  stream->stop();
  EXPECT_EQ(recorder.events(),
            (std::vector<std::string>{R"(Other("Failed to capture frame: device lost"))", "video", "end"}));
  EXPECT_EQ(recorder.frames()[0].facts.frame_id, 0u);
}

TEST_F(CaptureStreamTest, AMinimisedWindowIsToldOnceAndAgainWhenItIsBack) {
  auto stream = start(window_config());
  ASSERT_TRUE(stream);
  backend.emit_frames(1);
  ASSERT_TRUE(recorder.wait_for(1));
  backend.set_window_minimised(kGame, true);
  backend.emit_frames(3);
  ASSERT_TRUE(recorder.wait_for(2));
  ASSERT_TRUE(backend.wait_idle(60s));
  backend.set_window_minimised(kGame, false);
  backend.emit_frames(2);
  ASSERT_TRUE(recorder.wait_for(5));
  stream->stop();
  EXPECT_EQ(recorder.events(), (std::vector<std::string>{"video", "hidden", "shown", "video", "video", "end"}));
  // Frames count on across the gap.
  EXPECT_EQ(recorder.frames()[1].facts.frame_id, 1u);
}

TEST_F(CaptureStreamTest, FramesHeldByTheReaderAreNotOverwritten) {
  std::vector<CaptureFrame> held;
  std::mutex mutex;
  auto started = start_capture_stream({backend, colour}, window_config(), false, [&](StreamEvent event) {
    std::lock_guard lock(mutex);
    if (auto* video = std::get_if<VideoEvent>(&event)) held.push_back(video->frame);
  });
  auto stream = std::move(std::get<std::unique_ptr<CaptureStream>>(started));
  backend.emit_frames(5);
  ASSERT_TRUE(backend.wait_idle(5s));
  stream->stop();
  std::lock_guard lock(mutex);
  ASSERT_EQ(held.size(), 3u);
  EXPECT_NE(held[0].surface, held[1].surface);
  EXPECT_NE(held[1].surface, held[2].surface);
}

TEST_F(CaptureStreamTest, ConvertsOnlyBgraCapturesOfBrightAdvancedColourDisplays) {
  struct Case {
    std::optional<DisplayColourInfo> display;
    CapturePixelFormat format;
    bool hdr_conversion;
    bool converted;
  };
  const Case cases[] = {
      {DisplayColourInfo{true, 2500}, CapturePixelFormat::Bgra8, true, true},
      {DisplayColourInfo{true, std::nullopt}, CapturePixelFormat::Bgra8, true, true},
      {DisplayColourInfo{true, 1000}, CapturePixelFormat::Bgra8, true, false},  // 80 nits
      {DisplayColourInfo{true, 1012}, CapturePixelFormat::Bgra8, true, false},  // 80.96 nits
      {DisplayColourInfo{true, 1025}, CapturePixelFormat::Bgra8, true, true},   // 82 nits
      {DisplayColourInfo{false, 2500}, CapturePixelFormat::Bgra8, true, false},
      {DisplayColourInfo{true, 2500}, CapturePixelFormat::Rgba10, true, false},
      {DisplayColourInfo{true, 2500}, CapturePixelFormat::Bgra8, false, false},
      {std::nullopt, CapturePixelFormat::Bgra8, true, false},
  };
  for (const Case& c : cases) {
    colour.monitors.clear();
    if (c.display) colour.monitors[0] = *c.display;
    StreamRecorder events;
    CaptureConfig config = window_config();
    config.pixel_format = c.format;
    config.hdr_conversion = c.hdr_conversion;
    auto started = start_capture_stream({backend, colour}, config, false, events.callback());
    auto stream = std::move(std::get<std::unique_ptr<CaptureStream>>(started));
    backend.emit_frames(1);
    ASSERT_TRUE(events.wait_for(1));
    stream.reset();
    auto frame = events.frames()[0];
    if (c.converted) {
      // White at the display's SDR white level, in 8-bit sRGB.
      EXPECT_EQ(frame.facts.pixel_format, PixelFormat::Bgra8Unorm);
      auto& bitmap = std::get<Bgra8Bitmap>(*frame.bitmap);
      EXPECT_LT(bitmap.data[0], 0xff);
      EXPECT_EQ(bitmap.data[0], bitmap.data[2]);
      EXPECT_EQ(bitmap.data[3], 0xff);
    } else {
      EXPECT_NE(frame.facts.pixel_format, PixelFormat::Rgba16Float);
      EXPECT_EQ(frame.bitmap.has_value(), true);
    }
  }
}

TEST_F(CaptureStreamTest, TheHdrDecisionFollowsTheWindowsMonitorAtStart) {
  colour.monitors[0] = {false, std::nullopt};
  colour.monitors[1] = {true, 2500};
  backend.windows[0].second.monitor = 1;
  auto stream = start(window_config());
  ASSERT_TRUE(stream);
  backend.emit_frames(1);
  ASSERT_TRUE(recorder.wait_for(1));
  auto frame = recorder.frames()[0];
  auto& bitmap = std::get<Bgra8Bitmap>(*frame.bitmap);
  // scRGB white at 200 nits: 0.4 linear, 170 in sRGB.
  EXPECT_EQ(bitmap.data[1], 170);
}

}  // namespace
}  // namespace corvane::screencap
