#include "recording/recorder_intake.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "scripted_recorder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> pattern(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bytes(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4093);
  return bytes;
}

class RecorderIntakeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    recorder.release();
    stop_recording(state);
    fs::remove_all(folder);
  }

  void start(std::uint32_t target_height) {
    RecordingConfig config;
    config.folder = folder.string();
    config.target_height = target_height;
    ASSERT_TRUE(start_recording(state, config, recorder.parts()));
  }
  std::uint64_t dropped() {
    std::lock_guard lock(state.mutex);
    return state.session->status->dropped_frames;
  }
  // Ends the recording and answers the pictures the loop took.
  std::vector<RecorderFrame> frames() {
    recorder.release();
    stop_recording(state);
    std::vector<RecorderFrame> frames;
    for (auto& message : recorder.received()) {
      if (auto* frame = std::get_if<RecorderFrame>(&message)) frames.push_back(*frame);
    }
    return frames;
  }

  fs::path folder = fs::temp_directory_path() / ("corvane-intake-" + std::to_string(::getpid()));
  ScriptedRecorder recorder;
  RecordingState state;
};

TEST(RecordedSizeTest, TheHeightIsCappedAndBothSidesAreEvenAndAtLeastTwo) {
  const struct {
    std::uint32_t width, height, target;
    RecordedSize expected;
  } cases[] = {
      {1919, 1081, 0, {1918, 1080}},
      {1919, 1081, 1081, {1918, 1080}},
      {1919, 1081, 4000, {1918, 1080}},
      {2560, 1440, 720, {1280, 720}},
      {1366, 768, 720, {1280, 720}},
      {1920, 1080, 1, {2, 2}},
      {1920, 1080, 2, {2, 2}},
      {1, 1, 0, {2, 2}},
      {0, 0, 720, {2, 2}},
      {4294967295u, 4, 2, {2147483646u, 2}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(recorded_size(c.width, c.height, c.target), c.expected)
        << c.width << "x" << c.height << " at " << c.target;
  }
}

TEST_F(RecorderIntakeTest, AKeptSizeCopiesTheRowsByteForByte) {
  start(0);
  std::vector<std::uint8_t> input = pattern(1919, 1081);
  recorder_push_frame(state, input, 1919, 1081);
  auto taken = frames();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].width, 1918u);
  EXPECT_EQ(taken[0].height, 1080u);
  std::vector<std::uint8_t> expected;
  for (std::size_t y = 0; y < 1080; ++y) {
    auto row = input.begin() + static_cast<std::ptrdiff_t>(y * 1919 * 4);
    expected.insert(expected.end(), row, row + 1918 * 4);
  }
  EXPECT_TRUE(taken[0].bgra == expected);
}

TEST_F(RecorderIntakeTest, ALargerPictureIsScaledToTheTargetHeight) {
  start(720);
  // One colour in every pixel stays that colour in every channel.
  std::vector<std::uint8_t> input(std::size_t{2560} * 1440 * 4);
  for (std::size_t i = 0; i < input.size(); i += 4) {
    input[i] = 10, input[i + 1] = 120, input[i + 2] = 230, input[i + 3] = 255;
  }
  recorder_push_frame(state, input, 2560, 1440);
  recorder_push_frame(state, pattern(1920, 1080), 1920, 1080);
  auto taken = frames();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].width, 1280u);
  EXPECT_EQ(taken[0].height, 720u);
  ASSERT_EQ(taken[0].bgra.size(), std::size_t{1280} * 720 * 4);
  for (std::size_t i = 0; i < taken[0].bgra.size(); i += 4) {
    ASSERT_EQ((std::vector<int>{taken[0].bgra[i], taken[0].bgra[i + 1], taken[0].bgra[i + 2], taken[0].bgra[i + 3]}),
              (std::vector<int>{10, 120, 230, 255}))
        << i;
  }
  EXPECT_EQ(taken[1].width, 1280u);
  EXPECT_EQ(taken[1].height, 720u);
  EXPECT_EQ(taken[1].bgra.size(), std::size_t{1280} * 720 * 4);
}

TEST_F(RecorderIntakeTest, ATinyTargetGivesTwoRows) {
  start(1);
  recorder_push_frame(state, pattern(64, 36), 64, 36);
  auto taken = frames();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].height, 2u);
  EXPECT_EQ(taken[0].bgra.size(), std::size_t{taken[0].width} * 2 * 4);
}

TEST_F(RecorderIntakeTest, AShortPictureIsDroppedWithoutCounting) {
  for (std::uint32_t target : {0u, 720u}) {
    start(target);
    std::vector<std::uint8_t> input = pattern(1920, 1080);
    input.pop_back();
    recorder_push_frame(state, input, 1920, 1080);
    EXPECT_EQ(dropped(), 0u) << target;
    EXPECT_TRUE(frames().empty()) << target;
  }
}

TEST_F(RecorderIntakeTest, PicturesBeyondFortyFiveSlotsAreDroppedAndCounted) {
  recorder.hold();
  start(0);
  std::vector<std::uint8_t> input = pattern(4, 2);
  for (int i = 0; i < 46; ++i) recorder_push_frame(state, input, 4, 2);
  EXPECT_EQ(dropped(), 1u);
  EXPECT_EQ(frames().size(), 45u);
}

TEST_F(RecorderIntakeTest, EveryPictureAfterTheRecorderGaveUpIsCounted) {
  recorder.give_up();
  start(0);
  ASSERT_TRUE(wait_until_finished(state));
  std::vector<std::uint8_t> input = pattern(4, 2);
  for (int i = 0; i < 50; ++i) recorder_push_frame(state, input, 4, 2);
  EXPECT_EQ(dropped(), 50u);
}

TEST_F(RecorderIntakeTest, APictureAfterStopFindsNoSession) {
  start(0);
  EXPECT_TRUE(frames().empty());
  std::vector<std::uint8_t> input = pattern(4, 2);
  recorder_push_frame(state, input, 4, 2);
  std::lock_guard lock(state.mutex);
  EXPECT_EQ(state.session, nullptr);
}

}  // namespace
}  // namespace corvane
