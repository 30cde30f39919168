#include "bodycam/bodycam_frame_handler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "bodycam/tests/bodycam_fixture.h"
#include "recording/tests/scripted_recorder.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using nimbra::Json;
using screencap::FakeCaptureBackend;

constexpr screencap::WindowHandle kWindow = 0x301;
constexpr std::chrono::nanoseconds kSixtiethOfASecond{16'666'667};

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

class FrameHandlerTest : public ::testing::Test {
 protected:
  FrameHandlerTest() {
    FakeCaptureBackend::FakeWindow window;
    window.rect = {0, 0, 320, 240};
    window.bgra = {255, 255, 255, 255};
    capture.windows = {{kWindow, window}};
  }
  void TearDown() override {
    recorder.release();
    stop_recording(*bodycam.recording);
    std::filesystem::remove_all(folder);
  }

  // A session on the 320 × 240 window, published within 160 × 120 at 10
  // frames per second unless record-only.
  void start(bool shared, int fps = 10) {
    Json args = BodycamApp::start_args("window:769", shared ? Json("wss://rooms.example/b") : Json(nullptr),
                                       shared ? Json("token") : Json(nullptr), 160, 120, fps);
    ASSERT_EQ(BodycamApp::rejection(bodycam.call("start_bodycam", args)), "(resolved)");
  }
  // Frames at 60 per second on the handlers' clock, each handled before the
  // next comes.
  void capture_at_60fps(int count) {
    for (int i = 0; i < count; ++i) {
      bodycam.handlers.advance(kSixtiethOfASecond);
      capture.emit_frames(1);
      ASSERT_TRUE(capture.wait_idle(10s));
    }
  }
  std::uint64_t published() { return *bodycam.handlers.contexts().back().published; }
  std::shared_ptr<FakeVideoSource> source() {
    return std::dynamic_pointer_cast<FakeVideoSource>(bodycam.handlers.contexts().back().source);
  }
  void start_recording_with(ScriptedRecorder& loop) {
    RecordingConfig config;
    config.folder = folder.string();
    ASSERT_TRUE(start_recording(*bodycam.recording, config, loop.parts()));
  }
  std::vector<RecorderFrame> recorded_frames() {
    std::vector<RecorderFrame> frames;
    for (auto& message : recorder.received()) {
      if (auto* frame = std::get_if<RecorderFrame>(&message)) frames.push_back(*frame);
    }
    return frames;
  }

  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("corvane-frame-handler-" + std::to_string(::getpid()));
  ScriptedRecorder recorder;
  FakeCaptureBackend capture;
  BodycamApp bodycam{[this]() -> nimbra::Expected<screencap::CaptureBackend*> { return &capture; },
                     screencap::x11_capture_capabilities()};
};

TEST_F(FrameHandlerTest, ACaptureAtTheSessionsOwnRateKeepsEveryFrameThoughItsGapsJitter) {
  start(true, 30);
  // 30 frames a second, each 3 ms early or late.
  const std::chrono::nanoseconds gaps[] = {std::chrono::nanoseconds{33'333'333} - 3ms,
                                           std::chrono::nanoseconds{33'333'333} + 3ms};
  for (int i = 0; i < 90; ++i) {
    bodycam.handlers.advance(gaps[i % 2]);
    capture.emit_frames(1);
    ASSERT_TRUE(capture.wait_idle(10s));
  }
  EXPECT_EQ(published(), 90u);
}

TEST_F(FrameHandlerTest, SixtyFramesASecondAtTenKeepTheFirstAtOnceAndOneInSixAfterIt) {
  start(true);
  testing::internal::CaptureStderr();
  capture_at_60fps(1);
  EXPECT_EQ(published(), 1u);
  capture_at_60fps(59);
  EXPECT_EQ(published(), 10u);
  capture_at_60fps(60);
  EXPECT_EQ(published(), 20u);
  // The summary follows the first kept frame 5 s or more after the start:
  // the 301st, the 51st kept.
  capture_at_60fps(240);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(occurrences(log, "bodycam: capture delivered BGRA 320x240\n"), 1u) << log;
  EXPECT_EQ(occurrences(log, "bodycam: received 301 / published 51 / dropped 0 / idle 0\n"), 1u) << log;
  EXPECT_EQ(occurrences(log, "bodycam: received "), 1u) << log;

  // Fitted into the bound and converted: the white window's I420 values.
  auto frames = source()->frames();
  ASSERT_EQ(frames.size(), 60u);
  EXPECT_EQ(frames[0].width, 160u);
  EXPECT_EQ(frames[0].height, 120u);
  EXPECT_EQ(frames[0].y, std::vector<std::uint8_t>(160 * 120, 235));
  EXPECT_EQ(frames[0].u, std::vector<std::uint8_t>(80 * 60, 128));
}

TEST_F(FrameHandlerTest, ARecordOnlySessionCountsItsKeptFramesWithoutARecording) {
  start(false);
  capture_at_60fps(60);
  EXPECT_EQ(published(), 10u);
}

TEST_F(FrameHandlerTest, TheRecorderGetsTheFullSizeKeptFramesOnlyWhileItRecords) {
  start(true);
  capture_at_60fps(60);
  start_recording_with(recorder);
  capture_at_60fps(60);
  stop_recording(*bodycam.recording);
  auto frames = recorded_frames();
  ASSERT_EQ(frames.size(), 10u);
  EXPECT_EQ(frames[0].width, 320u);
  EXPECT_EQ(frames[0].height, 240u);
  EXPECT_EQ(published(), 20u);

  // A recorder whose loop has ended is finished: nothing more is pushed to
  // it, so nothing is counted as dropped there either.
  ScriptedRecorder ended;
  ended.give_up();
  start_recording_with(ended);
  ASSERT_TRUE(wait_until_finished(*bodycam.recording));
  capture_at_60fps(60);
  EXPECT_EQ(published(), 30u);
  {
    std::lock_guard lock(bodycam.recording->mutex);
    EXPECT_EQ(bodycam.recording->session->status->dropped_frames, 0u);
  }
  stop_recording(*bodycam.recording);
}

TEST_F(FrameHandlerTest, AStreamErrorIsReportedOnceAndTheSessionGoesOn) {
  start(true);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 2; ++i) {
    capture.fail_next_frame("boom");
    ASSERT_TRUE(capture.wait_idle(10s));
  }
  capture_at_60fps(1);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(occurrences(log, "bodycam: capture stream error: Failed to capture frame: boom\n"), 1u) << log;
  EXPECT_EQ(published(), 1u);
  EXPECT_EQ(bodycam.current_session(), 1u);
}

TEST_F(FrameHandlerTest, ATenBitCaptureDropsEveryFrameWarnsOnceAndEndsWithNoFrames) {
  bodycam.handlers.reshape = [](screencap::StreamEvent& event) {
    if (auto* video = std::get_if<screencap::VideoEvent>(&event)) {
      video->frame.surface = std::make_shared<screencap::Surface>(
          screencap::make_surface(video->frame.width, video->frame.height, screencap::PixelFormat::Rgb10A2Unorm));
      video->frame.pixel_format = screencap::PixelFormat::Rgb10A2Unorm;
    }
  };
  start(true);
  testing::internal::CaptureStderr();
  capture_at_60fps(60);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, "bodycam: capture delivered an unsupported pixel format (10-bit/HDR?); dropping frames\n");
  EXPECT_EQ(published(), 0u);
  bodycam.delays.fire(0);
  EXPECT_EQ(bodycam.states(), (std::vector<Json>{sharing_state(true), sharing_state(false, "capture-no-frames")}));
}

// The handler on its own, given pictures as the capture library could read
// them back.
class PublishBitmapTest : public FrameHandlerTest {
 protected:
  BodycamFrameHandler handler() {
    FrameHandlerContext context{
        bodycam.app->handle(), 1, std::make_shared<std::atomic<std::uint64_t>>(0), video, 160, 120, 100ms};
    return BodycamFrameHandler(context, nullptr, [this] { return bodycam.handlers.now(); });
  }

  std::shared_ptr<FakeVideoSource> video = std::make_shared<FakeVideoSource>();
};

screencap::FrameBitmap bgra(std::uint32_t width, std::uint32_t height) {
  return screencap::Bgra8Bitmap{{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 200)}};
}
screencap::FrameBitmap nv12(std::uint32_t width, std::uint32_t height, std::size_t chroma_bytes) {
  return screencap::Nv12Bitmap{{width, height, std::vector<std::uint8_t>(std::size_t{width} * height, 50), width / 2,
                                height / 2, std::vector<std::uint8_t>(chroma_bytes, 128)}};
}

TEST_F(PublishBitmapTest, OnlyTheFirstOfTheFourFormatMessagesIsWritten) {
  using Read = nimbra::Expected<screencap::FrameBitmap>;
  const std::vector<Read> kinds = {
      Read(nimbra::make_error("boom")),
      Read(bgra(4, 4)),
      Read(nv12(4, 4, 8)),
      Read(screencap::Rgba10Bitmap{{4, 4, std::vector<std::uint8_t>(64)}}),
  };
  const std::string messages[] = {
      "bodycam: get_bitmap failed: boom\n",
      "bodycam: capture delivered BGRA 4x4\n",
      "bodycam: capture delivered YCbCr 4x4 (requested BGRA); publishing via NV12->I420\n",
      "bodycam: capture delivered an unsupported pixel format (10-bit/HDR?); dropping frames\n",
  };
  for (std::size_t first = 0; first < kinds.size(); ++first) {
    BodycamFrameHandler session = handler();
    testing::internal::CaptureStderr();
    for (std::size_t i = 0; i < kinds.size() * 2; ++i)
      publish_bitmap(session, kinds[(first + i) % kinds.size()], false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), messages[first]);
    // The error and the 10-bit picture are dropped, twice each.
    EXPECT_EQ(session.dropped, 4u) << messages[first];
    EXPECT_EQ(*session.published, 4u) << messages[first];
  }
}

TEST_F(PublishBitmapTest, UnusablePicturesAreDroppedAndCounted) {
  BodycamFrameHandler session = handler();
  testing::internal::CaptureStderr();
  publish_bitmap(session, bgra(1, 1), false);
  publish_bitmap(session, nv12(4, 4, 7), false);
  publish_bitmap(session, screencap::FrameBitmap{screencap::RgbaF16Bitmap{{4, 4, std::vector<std::uint8_t>(128)}}},
                 false);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(session.dropped, 3u);
  EXPECT_EQ(*session.published, 0u);
  EXPECT_TRUE(video->frames().empty());
}

TEST_F(PublishBitmapTest, YCbCrPicturesArePublishedUnscaled) {
  BodycamFrameHandler session = handler();
  testing::internal::CaptureStderr();
  publish_bitmap(session, nv12(640, 480, 640 * 480 / 2), false);
  testing::internal::GetCapturedStderr();
  auto frames = video->frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].width, 640u);
  EXPECT_EQ(frames[0].height, 480u);
}

}  // namespace
}  // namespace corvane
