#include <gtest/gtest.h>

#include <vector>

#include "recording/encoder_backoff.h"
#include "recording/recording_bit_rate.h"
#include "recording/video_sample_clock.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

const SteadyClock::time_point kStart = SteadyClock::time_point(5h);

TEST(WriterRulesTest, BitRateIsTheSettingOrThreeBitsPerPixelWithinLimits) {
  struct Case {
    std::uint32_t kbps, width, height, bits;
  } cases[] = {
      {0, 640, 360, 4'000'000},         {0, 1280, 720, 4'000'000},        {0, 1920, 1080, 6'220'800},
      {0, 3840, 2160, 24'883'200},      {0, 7680, 4320, 40'000'000},      {0, 0, 0, 4'000'000},
      {0, 65535, 65535, 40'000'000},    {2500, 1920, 1080, 2'500'000},    {1, 7680, 4320, 1000},
      {4'294'967, 2, 2, 4'294'967'000}, {4'294'968, 2, 2, 4'294'967'295}, {4'294'967'295, 2, 2, 4'294'967'295},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(recording_bit_rate(c.kbps, c.width, c.height), c.bits) << c.kbps << " " << c.width << "x" << c.height;
  }
}

TEST(WriterRulesTest, VideoSamplesAreStampedFromTheClockAndAlwaysMoveForward) {
  struct Case {
    const char* name;
    std::vector<SteadyClock::duration> arrivals;  // since the file's start
    std::vector<SampleTime> samples;
  } cases[] = {
      {"first frame lasts one frame at 30 fps wherever it lands", {0ms}, {{0, 333'333}}},
      {"a late first frame is still at 0", {250ms}, {{0, 333'333}}},
      {"10 ms apart", {0ms, 10ms, 20ms}, {{0, 333'333}, {100'000, 100'000}, {200'000, 100'000}}},
      {"the same clock reading twice", {0ms, 40ms, 40ms}, {{0, 333'333}, {400'000, 400'000}, {400'001, 1}}},
      {"a clock behind the last time", {0ms, 40ms, 39ms}, {{0, 333'333}, {400'000, 400'000}, {400'001, 1}}},
      {"sub-tick times truncate", {0ns, 33'333'333ns}, {{0, 333'333}, {333'333, 333'333}}},
      {"a second frame at the start instant", {0ms, 0ms}, {{0, 333'333}, {1, 1}}},
  };
  for (const Case& c : cases) {
    VideoSampleClock clock(kStart);
    for (std::size_t i = 0; i < c.arrivals.size(); ++i) {
      SampleTime sample = clock.next(kStart + c.arrivals[i]);
      EXPECT_EQ(sample.time, c.samples[i].time) << c.name << " #" << i;
      EXPECT_EQ(sample.duration, c.samples[i].duration) << c.name << " #" << i;
    }
  }
}

TEST(WriterRulesTest, HardwareIsTriedFirstUnlessAFailureIsUnderSixtySecondsOld) {
  EncoderBackoff backoff;
  auto names_at = [&](SteadyClock::duration offset) {
    std::vector<std::string> names;
    for (const VideoEncoderChoice& choice : video_encoders_to_try(backoff, kStart + offset)) {
      names.push_back(std::string(choice.name) + (choice.hardware ? " (hardware)" : ""));
    }
    return names;
  };
  const std::vector<std::string> both = {"h264_nvenc (hardware)", "libx264"};
  const std::vector<std::string> software = {"libx264"};
  EXPECT_EQ(names_at(0s), both);
  backoff.hold_off(kStart);
  struct Case {
    SteadyClock::duration offset;
    std::vector<std::string> names;
  } cases[] = {{0s, software}, {59s, software}, {59'999ms, software}, {60s, both}, {10min, both}};
  for (const Case& c : cases) EXPECT_EQ(names_at(c.offset), c.names) << c.offset.count();
  backoff.hold_off(kStart + 60s);
  EXPECT_EQ(names_at(119s), software);
}

}  // namespace
}  // namespace corvane
