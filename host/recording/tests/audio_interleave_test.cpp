#include "recording/audio_interleave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "recording/audio_capture.h"
#include "recording/tests/fake_recording_writer.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

// The mix of a microphone (source 0) and desktop sound (source 1) into a
// file with three tracks, on a clock the test moves. The file's sound
// begins at `start`, and each pass writes on from where the last ended.
class AudioInterleaveClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = writers.opener()("/rec", RecordingMode::Continuous, 2, 2, 1, 3, {});
    writer = std::move(*opened);
    for (int i = 0; i < 2; ++i) sources.push_back(std::make_unique<FakeAudioSource>(stopped));
  }
  AudioQueue& queue(std::size_t index) { return sources[index]->queue(); }
  // Sound of a device whose frame 0 was captured at `origin`, come now.
  void deliver_from(std::size_t index, SteadyClock::time_point origin, std::size_t count, std::int16_t value) {
    append_to_audio_queue(queue(index), std::vector<std::int16_t>(count, value), origin);
  }
  void deliver(std::size_t index, std::size_t count, std::int16_t value) { deliver_from(index, kOrigin, count, value); }
  void end_source(std::size_t index) {
    std::lock_guard lock(queue(index).mutex);
    queue(index).ended = true;
  }
  void mix() { written += interleave_audio(sources, 3, *writer, start + audio_duration(written), clock); }
  // The next file's sound begins at `at`.
  void begin_file_at(SteadyClock::time_point at) {
    start = at;
    written = 0;
  }
  const FakeFile& file() { return *writers.files[0]; }
  void expect_equal_tracks(std::size_t length) {
    EXPECT_EQ(file().mix.size(), length);
    EXPECT_EQ(file().extra[0].size(), length);
    EXPECT_EQ(file().extra[1].size(), length);
  }

  static constexpr SteadyClock::time_point kOrigin{1h};
  SteadyClock::time_point clock{1h};
  SteadyClock::time_point start{1h};
  std::size_t written = 0;
  FakeWriters writers;
  std::unique_ptr<RecordingWriter> writer;
  std::vector<std::unique_ptr<AudioSource>> sources;
  bool stopped = false;
};

TEST_F(AudioInterleaveClockTest, ASourceThatDiedIsMixedAsSilenceOnceItsRestIsWritten) {
  deliver(0, 1000, 100);
  deliver(1, 600, 10);
  end_source(1);
  mix();
  expect_equal_tracks(600);
  EXPECT_EQ(file().mix.back(), 110);
  mix();
  expect_equal_tracks(1000);
  EXPECT_EQ(file().mix.back(), 100);
  EXPECT_EQ(file().extra[1].back(), 0);
  deliver(0, 50, 100);
  mix();
  expect_equal_tracks(1050);
}

// A microphone that hands its sound over in 1 s blocks beside desktop sound
// that comes every 10 ms: the mix waits for the block, however much desktop
// sound has come meanwhile, and the block lands where it was captured.
TEST_F(AudioInterleaveClockTest, ALateBlockIsWaitedForAndLandsWhereItWasCaptured) {
  for (int step = 0; step < 100; ++step) {
    clock += 10ms;
    deliver_from(1, kOrigin, 960, 2);
    mix();
  }
  expect_equal_tracks(0);
  // The microphone's first second, come a second late, and its second,
  // whose device position the later arrival puts 10 ms off: within the
  // slack, it runs on without a hole.
  deliver_from(0, kOrigin, 96000, 1);
  mix();
  expect_equal_tracks(96000);
  EXPECT_EQ(file().extra[0].front(), 1);
  EXPECT_EQ(file().extra[1].front(), 2);
  EXPECT_EQ(file().mix.back(), 3);
  clock += 1s;
  deliver_from(1, kOrigin, 96000, 2);
  deliver_from(0, kOrigin + 10ms, 96000, 1);
  mix();
  expect_equal_tracks(192000);
  EXPECT_EQ(std::count(file().extra[0].begin(), file().extra[0].end(), 0), 0);
  EXPECT_EQ(std::count(file().mix.begin(), file().mix.end(), 3), 192000);
}

// A source that stops for good does not stall the file: once its sound is
// kLateSoundWait old, it is silence; what of it comes after that is dropped,
// and its later sound lands where it was captured.
TEST_F(AudioInterleaveClockTest, AStalledSourceIsSilenceOnceItsSoundIsTooOld) {
  deliver(0, 20, 1);
  deliver(1, 20, 2);
  mix();
  expect_equal_tracks(20);
  // The desktop stalls while the microphone goes on for 3 s.
  clock += kLateSoundWait - 1ms;
  deliver(0, 288000, 1);
  mix();
  expect_equal_tracks(20);
  clock += 1ms + 500ms;
  mix();
  // Up to 500 ms: the sound older than the wait.
  expect_equal_tracks(48000);
  EXPECT_EQ(file().extra[1].back(), 0);
  EXPECT_EQ(file().mix.back(), 1);
  // The desktop's first second comes at last: its first half is dropped,
  // the rest lands at 500 ms.
  deliver(1, 95980, 2);
  mix();
  expect_equal_tracks(96000);
  EXPECT_EQ(file().extra[1][47999], 0);
  EXPECT_EQ(file().extra[1][48000], 2);
  EXPECT_EQ(file().mix.back(), 3);
}

// What the microphone captured before the file began goes, and the
// desktop's device, which began 90 ms into the file, is preceded by 90 ms
// of silence.
TEST_F(AudioInterleaveClockTest, EachSourceIsPlacedInTheFileByItsDevicesPosition) {
  mix();
  expect_equal_tracks(0);
  // A block of the microphone's, come 500 ms in, began 1 s before the file.
  clock += 500ms;
  deliver_from(0, start - 1s, 144000, 1);
  deliver_from(1, start + 90ms, 39360, 2);
  mix();
  expect_equal_tracks(48000);
  EXPECT_EQ(file().extra[0].front(), 1);
  EXPECT_EQ(file().extra[1][8639], 0);
  EXPECT_EQ(file().extra[1][8640], 2);
  EXPECT_EQ(file().mix.back(), 3);
  // A later file begins where the sound of its start lies, even before it
  // has all come.
  SteadyClock::time_point first = start;
  begin_file_at(first + 800ms);
  mix();
  deliver_from(1, first + 90ms, 38400, 2);
  mix();
  expect_equal_tracks(48000);
  deliver_from(0, first - 1s, 96000, 1);
  mix();
  // Of each, the 300 ms before the later start went: the desktop's 100 ms
  // left are mixed with as much of the microphone's.
  expect_equal_tracks(48000 + 9600);
  EXPECT_EQ(file().mix.back(), 3);
}

}  // namespace
}  // namespace corvane
