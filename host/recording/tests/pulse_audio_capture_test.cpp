// Recordings with sound from a private PulseAudio server: the microphone is
// the monitor of a 44.1 kHz mono sink, desktop sound the default sink, a
// 48 kHz stereo one, each playing a sine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <regex>
#include <thread>

#include "app/error_reports.h"
#include "recording/audio_capture.h"
#include "recording/pulse_audio_device.h"
#include "recording/recorder_loop.h"
#include "recording/tests/media_probe.h"
#include "recording/tests/private_sound_server.h"
#include "recording/tests/sample_media.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double kMicTone = 440.0;

class PulseAudioCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.started()) << "pulseaudio made no socket within 60 s";
    mic_module = server.add_null_sink("mic", 44100, 1, "s16le");
    server.add_null_sink("desktop", 48000, 2, "float32le");
    server.pactl("set-default-sink desktop");
    server.pactl("set-default-source mic.monitor");
    server.feed_sine("mic", 44100, 1, kMicTone);
    server.feed_sine("desktop", 48000, 2, 1000.0);
    fs::create_directories(folder);
    RecorderEnvironment environment;
    environment.log = [this](unsigned level, const std::string& text) { log(level, text); };
    status = std::make_unique<RecorderStatus>(environment);
    parts.start_audio = [this](bool loopback) {
      AudioCaptureParts capture{open_pulse_audio_device, start_named_thread,
                                [this](unsigned level, const std::string& text) { log(level, text); }};
      return spawn_audio_capture(loopback, capture);
    };
  }
  void TearDown() override { fs::remove_all(folder); }

  void log(unsigned, const std::string& text) {
    std::lock_guard lock(lines_mutex);
    lines.push_back(text);
  }
  // Records `length` of 30 frames a second with both sources on separate
  // tracks, calling `midway` halfway; the finished file.
  fs::path record(std::chrono::seconds length, const std::function<void()>& midway) {
    RecordingConfig config;
    config.mode = "continuous";
    config.folder = folder.string();
    config.include_mic = true;
    config.include_desktop_audio = true;
    config.separate_audio_tracks = true;
    RecorderRun run(config, folder, markers, *status, sink, parts);
    auto start = SteadyClock::now();
    int count = static_cast<int>(length / kFrameInterval);
    for (int i = 0; i < count; ++i) {
      if (i == count / 2 && midway) midway();
      std::this_thread::sleep_until(start + i * kFrameInterval);
      EXPECT_TRUE(run.pass({RecorderFrame{picture(i), kWidth, kHeight, std::nullopt}, false}));
    }
    run.pass({RecorderStop{}, false});
    run.end();
    return path;
  }
  std::vector<std::string> logged() {
    std::lock_guard lock(lines_mutex);
    return lines;
  }
  // Every track's length in seconds against the video's, and that each
  // is AAC at 48 kHz stereo.
  void expect_full_length_tracks(const fs::path& file) {
    nimbra::Json streams = probe(file, "-show_streams")["streams"];
    double video = 0;
    std::vector<double> audio;
    for (const auto& stream : streams) {
      double duration = std::stod(stream["duration"].get<std::string>());
      if (stream["codec_type"] == "video") {
        video = duration;
        continue;
      }
      EXPECT_EQ(stream["codec_name"], "aac");
      EXPECT_EQ(stream["sample_rate"], "48000");
      EXPECT_EQ(stream["channels"], 2);
      audio.push_back(duration);
    }
    ASSERT_EQ(audio.size(), 3u);
    for (double duration : audio) EXPECT_NEAR(duration, video, 0.05);
  }
  // The loudest sample of audio track `track`, in dB.
  double max_volume(const fs::path& file, int track) {
    std::string report = run(std::string(FFMPEG) + " -v info -nostats -i '" + file.string() +
                             "' -map 0:a:" + std::to_string(track) + " -af volumedetect -f null - 2>&1");
    std::smatch found;
    if (!std::regex_search(report, found, std::regex("max_volume: (-?[0-9.]+) dB"))) return -1000;
    return std::stod(found[1]);
  }
  // The frequency of the tone on audio track `track`: 48 kHz over the
  // median length of its periods, from one rising zero crossing of the left
  // channel to the next, each placed between its two samples. A loaded
  // machine may leave a gap in the sound, which makes a few periods long
  // and leaves the median alone; a wrong resampling moves them all.
  double tone_frequency(const fs::path& file, int track) {
    std::string raw = run(std::string(FFMPEG) + " -v error -i '" + file.string() +
                          "' -map 0:a:" + std::to_string(track) + " -f s16le -ac 2 -ar 48000 -");
    std::vector<std::int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    std::vector<double> crossings;
    bool below = false;
    for (std::size_t i = 2; i < samples.size(); i += 2) {
      if (samples[i] < -1000) below = true;
      if (below && samples[i - 2] < 0 && samples[i] >= 0) {
        below = false;
        crossings.push_back(static_cast<double>(i / 2 - 1) + samples[i - 2] / double(samples[i - 2] - samples[i]));
      }
    }
    if (crossings.size() < 3) return 0;
    std::vector<double> periods;
    for (std::size_t i = 1; i < crossings.size(); ++i) periods.push_back(crossings[i] - crossings[i - 1]);
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    return 48000.0 / periods[periods.size() / 2];
  }

  PrivateSoundServer server;
  std::string mic_module;
  fs::path folder = fs::temp_directory_path() / ("corvane-pulse-capture-" + std::to_string(::getpid()));
  std::mutex lines_mutex;
  std::vector<std::string> lines;
  RecorderLoopParts parts;
  MarkerList markers;
  std::unique_ptr<RecorderStatus> status;
  std::string path;
  RecorderEventSink sink = [this](const std::string& name, const nimbra::Json& payload) {
    if (name == "recording-file") path = payload["path"].get<std::string>();
  };
};

TEST_F(PulseAudioCaptureTest, BothSourcesOnSeparateTracksKeepTheVideosLengthAndTheToneItsPitch) {
  fs::path file = record(10s, nullptr);
  ASSERT_FALSE(file.empty());
  expect_full_length_tracks(file);
  for (int track = 0; track < 3; ++track) EXPECT_GT(max_volume(file, track), -30.0) << track;
  EXPECT_NEAR(tone_frequency(file, 1), kMicTone, kMicTone * 0.01);
  // A loaded machine may log slow stages; no source may have failed.
  for (const auto& line : logged()) EXPECT_EQ(line.find("audio"), std::string::npos) << line;
}

TEST_F(PulseAudioCaptureTest, AMicrophoneThatGoesAwayEndsItsLoopAndTheTracksStayFull) {
  fs::path file = record(6s, [this] { server.pactl("unload-module " + mic_module); });
  ASSERT_FALSE(file.empty());
  std::vector<std::string> ended;
  for (const auto& line : logged()) {
    if (line.starts_with("audio loop ended: ")) ended.push_back(line);
  }
  EXPECT_EQ(ended.size(), 1u);
  expect_full_length_tracks(file);
  EXPECT_GT(max_volume(file, 2), -30.0);
}

TEST(PulseAudioDeviceTest, NoServerFailsTheConnect) {
  ::setenv("PULSE_SERVER", "unix:/nonexistent/corvane-pulse", 1);
  auto device = open_pulse_audio_device(false);
  ::unsetenv("PULSE_SERVER");
  ASSERT_FALSE(device);
  EXPECT_TRUE(device.error().starts_with("audio enumerator: ")) << device.error();
}

}  // namespace
}  // namespace corvane
