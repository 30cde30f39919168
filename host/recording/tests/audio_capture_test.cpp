#include "recording/audio_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "app/error_reports.h"
#include "recording/audio_device_clock.h"
#include "recording/tests/fake_audio_device.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

std::vector<std::uint8_t> bytes_of_floats(const std::vector<float>& values) {
  std::vector<std::uint8_t> bytes(values.size() * sizeof(float));
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

TEST(AudioConverterTest, OtherRatesFollow48kHzExactlyAcrossPackets) {
  struct Case {
    std::uint32_t rate;
    std::size_t packet_frames;
    std::size_t input_frames;
    std::size_t expected_frames;
  };
  // 441 frames at 44.1 kHz are 10 ms; a minute in 1024-frame packets (the
  // last one short) must not drift the way rounding each packet would.
  for (auto [rate, packet_frames, input_frames, expected] :
       {Case{44100, 441, 441, 480}, Case{44100, 1024, 2646000, 2880000}, Case{48000, 480, 48000, 48000},
        Case{22050, 1000, 3000, 6531}}) {
    AudioConverter converter({rate, 1, AudioSampleKind::Float32});
    std::vector<std::uint8_t> packet = bytes_of_floats(std::vector<float>(packet_frames, 0.5f));
    std::size_t frames = 0;
    for (std::size_t fed = 0; fed < input_frames; fed += packet_frames) {
      frames += converter.convert(packet.data(), std::min(packet_frames, input_frames - fed)).size() / 2;
    }
    EXPECT_EQ(frames, expected) << rate << " Hz in packets of " << packet_frames;
  }
}

TEST(AudioConverterTest, ResamplingTakesTheNearestEarlierFrame) {
  // At 24 kHz every input frame is written twice. At 44.1 kHz output frame
  // 13 stands at input position 11.94: it takes frame 11, the earlier one,
  // not the nearer frame 12.
  AudioConverter half({24000, 1, AudioSampleKind::Float32});
  auto doubled = half.convert(bytes_of_floats({0.0f, 0.5f, 1.0f}).data(), 3);
  EXPECT_EQ(doubled, (std::vector<std::int16_t>{0, 0, 0, 0, 16383, 16383, 16383, 16383, 32767, 32767, 32767, 32767}));

  std::vector<float> ramp(20);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 100.0f;
  AudioConverter cd({44100, 1, AudioSampleKind::Float32});
  auto out = cd.convert(bytes_of_floats(ramp).data(), ramp.size());
  EXPECT_EQ(out[2 * 11], sample_from_float(ramp[10]));
  EXPECT_EQ(out[2 * 13], sample_from_float(ramp[11]));
}

TEST(AudioConverterTest, FloatsAreClampedScaledAndTruncated) {
  struct Case {
    float in;
    std::int16_t out;
  };
  for (auto [in, out] : {Case{-1.5f, -32767}, Case{-1.0f, -32767}, Case{0.0f, 0}, Case{0.99999f, 32766},
                         Case{1.5f, 32767}, Case{-0.00002f, 0}}) {
    EXPECT_EQ(sample_from_float(in), out) << in;
  }
}

TEST(AudioConverterTest, ChannelsAndSampleKinds) {
  // Mono goes to both sides; a third channel is ignored.
  AudioConverter mono({48000, 1, AudioSampleKind::Float32});
  EXPECT_EQ(mono.convert(bytes_of_floats({0.5f, -0.5f}).data(), 2),
            (std::vector<std::int16_t>{16383, 16383, -16383, -16383}));
  AudioConverter three({48000, 3, AudioSampleKind::Float32});
  EXPECT_EQ(three.convert(bytes_of_floats({0.25f, -0.25f, 1.0f}).data(), 1), (std::vector<std::int16_t>{8191, -8191}));
  // Signed 16-bit is read over 32768 and written over 32767.
  std::vector<std::int16_t> s16{-32768, 16384, 32767, 0};
  AudioConverter sixteen({48000, 2, AudioSampleKind::Signed16});
  EXPECT_EQ(sixteen.convert(reinterpret_cast<const std::uint8_t*>(s16.data()), 2),
            (std::vector<std::int16_t>{-32767, 16383, 32766, 0}));
  // A hole is silence of its length, at the output rate.
  AudioConverter holes({44100, 2, AudioSampleKind::Float32});
  EXPECT_EQ(holes.convert(nullptr, 441), std::vector<std::int16_t>(960, 0));
}

TEST(AudioQueueTest, TheCapDropsTheOldest) {
  AudioQueue queue;
  SteadyClock::time_point at{5s};
  append_to_audio_queue(queue, std::vector<std::int16_t>(kAudioQueueCapacity - 2, 1), at - 5s);
  append_to_audio_queue(queue, std::vector<std::int16_t>{2, 3, 4, 5}, at - 4s);
  ASSERT_EQ(queue.samples.size(), kAudioQueueCapacity);
  // The front is the device's third frame, and the origin the latest given.
  EXPECT_EQ(queue.front_frame, 1);
  EXPECT_EQ(queue.origin, at - 4s);
  EXPECT_EQ(queue.samples.front(), 1);
  EXPECT_EQ(queue.samples[kAudioQueueCapacity - 5], 1);
  EXPECT_EQ(std::vector<std::int16_t>(queue.samples.end() - 4, queue.samples.end()),
            (std::vector<std::int16_t>{2, 3, 4, 5}));
}

// The device clock's origin after reads of (frames delivered in all, the
// latency reported, the read's time in ms), starting at 0.
TEST(AudioDeviceClockTest, TheOriginIsTheLowestBoundOfTheLastTenSeconds) {
  struct Read {
    std::uint64_t frames;
    std::chrono::milliseconds latency;
    std::chrono::milliseconds at;
  };
  struct Case {
    const char* what;
    std::vector<Read> reads;
    std::chrono::milliseconds origin;
  } cases[] = {
      {"2 s blocks read as they end", {{96000, 0ms, 2010ms}, {192000, 0ms, 4012ms}, {288000, 0ms, 6010ms}}, 10ms},
      {"a block read 700 ms late is placed where it belongs",
       {{96000, 0ms, 2010ms}, {192000, 0ms, 4710ms}, {288000, 0ms, 6011ms}},
       10ms},
      {"a late first read is bettered by the next", {{96000, 0ms, 2500ms}, {192000, 0ms, 4020ms}}, 20ms},
      {"the latency the device reports is taken off", {{480, 150ms, 160ms}, {960, 150ms, 170ms}}, 0ms},
      {"a device clock slower than the machine's is followed",
       {{480, 0ms, 10ms}, {480000, 0ms, 10050ms}, {960000, 0ms, 20100ms}},
       100ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioDeviceClock clock;
    EXPECT_FALSE(clock.origin());
    for (const Read& read : c.reads) clock.delivered(read.frames, read.latency, SteadyClock::time_point(read.at));
    EXPECT_EQ(clock.origin(), SteadyClock::time_point(c.origin));
  }
  EXPECT_EQ(audio_frame_time(SteadyClock::time_point(1s), 4800), SteadyClock::time_point(1100ms));
}

// The capture thread over a fake device, with its log collected.
class AudioCaptureTest : public ::testing::Test {
 protected:
  AudioCaptureParts parts() {
    AudioCaptureParts made;
    made.open_device = [this](bool loopback) -> nimbra::Expected<std::unique_ptr<AudioDevice>> {
      opened_loopback = loopback;
      if (open_error) return nimbra::make_error(*open_error);
      return std::unique_ptr<AudioDevice>(std::make_unique<FakeAudioDevice>(script));
    };
    made.log = [this](unsigned level, const std::string& text) {
      std::lock_guard lock(log_mutex);
      lines.emplace_back(level, text);
    };
    return made;
  }
  void feed(std::optional<std::vector<float>> packet) {
    std::lock_guard lock(script->mutex);
    script->packets.push_back(std::move(packet));
  }
  // Waits, bounded, until the queue satisfies `done`.
  template <class Done>
  bool eventually(AudioQueue& queue, Done done) {
    for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
      {
        std::lock_guard lock(queue.mutex);
        if (done(queue)) return true;
      }
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  std::vector<std::pair<unsigned, std::string>> logged() {
    std::lock_guard lock(log_mutex);
    return lines;
  }

  std::shared_ptr<FakeAudioDevice::Script> script = std::make_shared<FakeAudioDevice::Script>();
  std::optional<std::string> open_error;
  bool opened_loopback = false;
  std::mutex log_mutex;
  std::vector<std::pair<unsigned, std::string>> lines;
};

TEST_F(AudioCaptureTest, PacketsAndHolesReachTheQueueUntilStop) {
  script->format = {44100, 1, AudioSampleKind::Float32};
  script->hole_frames = 441;
  auto capture = spawn_audio_capture(true, parts());
  ASSERT_TRUE(capture) << capture.error();
  feed(std::vector<float>(441, 1.0f));
  feed(std::nullopt);
  AudioQueue& queue = (*capture)->queue();
  ASSERT_TRUE(eventually(queue, [](const AudioQueue& q) { return q.samples.size() == 1920; }));
  (*capture)->stop();
  EXPECT_TRUE(opened_loopback);
  std::lock_guard lock(queue.mutex);
  EXPECT_EQ(queue.samples.front(), 32767);
  EXPECT_EQ(queue.samples[959], 32767);
  EXPECT_EQ(queue.samples[960], 0);
  EXPECT_EQ(queue.samples.back(), 0);
  EXPECT_TRUE(queue.ended);
  EXPECT_TRUE(logged().empty());
}

TEST_F(AudioCaptureTest, AFailingStepEndsTheThreadWithOneLine) {
  struct Case {
    std::optional<std::string> open_error;
    std::optional<std::string> read_error;
    std::string line;
  };
  for (const auto& [open, read, line] :
       {Case{"audio enumerator: Connection refused", std::nullopt,
             "audio loop ended: audio enumerator: Connection refused"},
        Case{std::nullopt, "audio nextpacket: Entity killed", "audio loop ended: audio nextpacket: Entity killed"}}) {
    lines.clear();
    open_error = open;
    script->failure = read;
    feed(std::vector<float>(96, 0.5f));
    auto capture = spawn_audio_capture(false, parts());
    ASSERT_TRUE(capture) << capture.error();
    AudioQueue& queue = (*capture)->queue();
    ASSERT_TRUE(eventually(queue, [](const AudioQueue& q) { return q.ended; })) << line;
    (*capture)->stop();
    EXPECT_EQ(logged(), (std::vector<std::pair<unsigned, std::string>>{{kDiagWarning, line}}));
    std::lock_guard lock(queue.mutex);
    // What came before the failure stays queued for the mix.
    EXPECT_EQ(queue.samples.size(), open ? 0u : 96u) << line;
    script->packets.clear();
  }
}

TEST_F(AudioCaptureTest, AThreadThatCannotStartIsReported) {
  AudioCaptureParts failing = parts();
  failing.start_thread = [](const std::string&, std::function<void()>) -> nimbra::Expected<std::thread> {
    return nimbra::make_error("Resource temporarily unavailable");
  };
  auto capture = spawn_audio_capture(false, failing);
  ASSERT_FALSE(capture);
  EXPECT_EQ(capture.error(), "spawn audio: Resource temporarily unavailable");
}

}  // namespace
}  // namespace corvane
