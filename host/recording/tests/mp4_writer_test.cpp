#include "recording/mp4_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "nimbra/json.h"
#include "recording/fragmented_mp4.h"
#include "recording/recording_files.h"
#include "recording/tests/media_probe.h"
#include "recording/tests/sample_media.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nimbra::Json;

// The decoded samples of one audio stream as interleaved stereo 16-bit.
std::vector<std::int16_t> decode_audio(const fs::path& file, int stream) {
  std::string raw = run(std::string(FFMPEG) + " -v error -i '" + file.string() +
                        "' -map 0:a:" + std::to_string(stream) + " -f s16le -ac 2 -");
  std::vector<std::int16_t> samples(raw.size() / 2);
  std::memcpy(samples.data(), raw.data(), samples.size() * 2);
  return samples;
}

double rms(const std::vector<std::int16_t>& samples, int channel) {
  double sum = 0;
  for (std::size_t i = channel; i < samples.size(); i += 2) sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / double(samples.size() / 2));
}

class Mp4WriterTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }

  WriterEnvironment environment() {
    return WriterEnvironment{[this] { return now; }, &backoff};
  }
  Mp4Writer open(int audio_tracks) {
    auto writer =
        Mp4Writer::open(folder, RecordingMode::Continuous, kWidth, kHeight, 1'000'000, audio_tracks, environment());
    EXPECT_TRUE(writer.ok()) << writer.error();
    return std::move(*writer);
  }
  // One picture per 1/30 s of the fake clock, each with its sound.
  void write_frames(Mp4Writer& writer, int frames) {
    for (int i = 0; i < frames; ++i) {
      ASSERT_TRUE(write_sample_frame(writer, i).ok());
      now += kFrameInterval;
    }
  }
  std::vector<std::string> files() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path folder = fs::temp_directory_path() / ("corvane-mp4-writer-" + std::to_string(::getpid()));
  SteadyClock::time_point now = SteadyClock::time_point(10h);
  EncoderBackoff backoff;
};

TEST_F(Mp4WriterTest, WritesH264AndThreeAacTracksWithTheirSampleTimes) {
  Mp4Writer writer = open(3);
  ASSERT_EQ(writer.audio_tracks(), 3);
  EXPECT_EQ(writer.started(), now);
  // Until it is finished the file is only there under its ".part" name.
  EXPECT_EQ(files(), std::vector<std::string>{writer.path().filename().string() + ".part"});
  write_frames(writer, 90);
  auto finished = writer.finish();
  ASSERT_TRUE(finished.ok()) << finished.error();
  EXPECT_EQ(*finished, writer.path());
  EXPECT_EQ(files(), std::vector<std::string>{writer.path().filename().string()});
  // Fragments of at most 0.9 s with the picture after it (25 or 26 pictures
  // at 30 a second), and the index of the fragments at the end.
  auto fragments = scan_fragmented_mp4(*finished);
  ASSERT_TRUE(fragments.ok()) << fragments.error();
  EXPECT_EQ(fragments->fragments.size(), 4u);
  EXPECT_TRUE(fragments->finished);
  EXPECT_EQ(fragments->audio_tracks, 3);

  Json streams = probe(*finished, "-count_frames -show_streams")["streams"];
  ASSERT_EQ(streams.size(), 4u);
  EXPECT_EQ(streams[0]["codec_name"], "h264");
  EXPECT_EQ(streams[0]["width"], kWidth);
  EXPECT_EQ(streams[0]["height"], kHeight);
  EXPECT_EQ(streams[0]["nb_read_frames"], "90");
  for (int track = 1; track <= 3; ++track) {
    EXPECT_EQ(streams[track]["codec_name"], "aac");
    EXPECT_EQ(streams[track]["sample_rate"], "48000");
    EXPECT_EQ(streams[track]["channels"], 2);
  }

  // Video samples sit at the fake clock's times since the start, in 100 ns
  // units, with a keyframe beginning each fragment.
  Json video = probe(*finished, "-select_streams v:0 -show_entries stream=time_base:packet=pts,flags");
  EXPECT_EQ(video["streams"][0]["time_base"], "1/10000000");
  std::vector<std::int64_t> times;
  std::vector<std::int64_t> keyframes;
  for (const Json& packet : video["packets"]) {
    times.push_back(packet["pts"].get<std::int64_t>());
    if (packet["flags"].get<std::string>().front() == 'K') keyframes.push_back(packet["pts"].get<std::int64_t>());
  }
  std::sort(times.begin(), times.end());
  ASSERT_EQ(times.size(), 90u);
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_EQ(times[i], std::int64_t(i) * 33'333'333 / 100) << i;
  std::sort(keyframes.begin(), keyframes.end());
  // Each fragment spans at most 0.9 s with the picture after it.
  ASSERT_EQ(keyframes.size(), 4u);
  EXPECT_EQ(keyframes.front(), 0);
  constexpr std::int64_t kStep = 333'333;
  for (std::size_t i = 1; i < keyframes.size(); ++i) {
    EXPECT_LE(keyframes[i] - keyframes[i - 1] + kStep, 9'000'000) << i;
  }

  // Audio time follows the samples: 1024 per AAC frame, 3 s in all.
  Json audio = probe(*finished, "-select_streams a:0 -show_entries packet=pts");
  for (std::size_t i = 1; i < audio["packets"].size(); ++i) {
    EXPECT_EQ(audio["packets"][i]["pts"].get<std::int64_t>() - audio["packets"][i - 1]["pts"].get<std::int64_t>(),
              1024);
  }
  std::vector<std::int16_t> mix = decode_audio(*finished, 0);
  EXPECT_NEAR(double(mix.size() / 2), 3 * 48000, 1024);
  EXPECT_NEAR(rms(mix, 0), kAmplitude / std::sqrt(2), kAmplitude * 0.05);
  EXPECT_LT(rms(mix, 1), kAmplitude * 0.01);
  std::vector<std::int16_t> mic = decode_audio(*finished, 1);
  EXPECT_NEAR(rms(mic, 0), kAmplitude / std::sqrt(2), kAmplitude * 0.05);
  EXPECT_NEAR(rms(mic, 1), kAmplitude / std::sqrt(2), kAmplitude * 0.05);
  EXPECT_LT(rms(decode_audio(*finished, 2), 0), kAmplitude * 0.01);
}

TEST_F(Mp4WriterTest, PicturesKeepTheirColours) {
  Mp4Writer writer = open(0);
  write_frames(writer, 3);
  auto finished = writer.finish();
  ASSERT_TRUE(finished.ok()) << finished.error();
  std::string rgb =
      run(std::string(FFMPEG) + " -v error -i '" + finished->string() + "' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
  ASSERT_EQ(rgb.size(), std::size_t{kWidth} * kHeight * 3);
  // A pixel far from the moving bar, in the lower half.
  std::size_t at = (std::size_t{kHeight} * 3 / 4 * kWidth + kWidth / 2) * 3;
  EXPECT_NEAR(std::uint8_t(rgb[at]), kBackground[2], 6);
  EXPECT_NEAR(std::uint8_t(rgb[at + 1]), kBackground[1], 6);
  EXPECT_NEAR(std::uint8_t(rgb[at + 2]), kBackground[0], 6);
  // And say how they were converted, so that players read them so.
  Json stream = probe(*finished, "-show_streams -select_streams v:0")["streams"][0];
  EXPECT_EQ(stream.value("color_space", ""), "smpte170m");
  EXPECT_EQ(stream.value("color_range", ""), "tv");
}

TEST_F(Mp4WriterTest, FilesHaveTheAudioTracksAsked) {
  for (int tracks : {0, 1, 3}) {
    Mp4Writer writer = open(tracks);
    EXPECT_EQ(writer.audio_tracks(), tracks);
    write_frames(writer, 10);
    auto finished = writer.finish();
    ASSERT_TRUE(finished.ok()) << finished.error();
    Json streams = probe(*finished, "-show_streams")["streams"];
    EXPECT_EQ(streams.size(), std::size_t(1 + tracks)) << tracks;
  }
}

TEST_F(Mp4WriterTest, HardwareFailureMakesOpensUseSoftwareForSixtySeconds) {
  testing::internal::CaptureStderr();
  Mp4Writer first = open(0);
  std::string log = testing::internal::GetCapturedStderr();
  if (first.hardware()) GTEST_SKIP() << "this machine has a working hardware encoder";
  EXPECT_NE(log.find("bodycam recorder: hardware encoder unavailable, using software: avcodec_open2: "),
            std::string::npos)
      << log;
  SteadyClock::time_point failed_at = now;
  EXPECT_FALSE(backoff.hardware_allowed(failed_at + 59s));
  EXPECT_TRUE(backoff.hardware_allowed(failed_at + 60s));

  // Within the 60 s hardware is not tried, so the back-off does not move.
  now = failed_at + 30s;
  testing::internal::CaptureStderr();
  Mp4Writer second = open(0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(backoff.hardware_allowed(failed_at + 60s));
  EXPECT_NE(first.path(), second.path());

  // After them it is tried again and fails again.
  now = failed_at + 60s;
  Mp4Writer third = open(0);
  EXPECT_FALSE(third.hardware());
  EXPECT_FALSE(backoff.hardware_allowed(failed_at + 119s));
}

TEST_F(Mp4WriterTest, BadFramesAreRefused) {
  Mp4Writer writer = open(0);
  std::vector<std::uint8_t> frame = picture(0);
  struct Case {
    std::size_t bytes;
    std::uint32_t width, height;
    const char* error;
  } cases[] = {
      {frame.size() - 1, kWidth, kHeight, "short frame"},
      {frame.size(), kWidth / 2, kHeight / 2, "frame size 160x120 differs from the file's 320x240"},
      {frame.size() * 4, kWidth * 2, kHeight * 2, "frame size 640x480 differs from the file's 320x240"},
  };
  std::vector<std::uint8_t> large(frame.size() * 4);
  for (const Case& c : cases) {
    nimbra::Status status = writer.write_video(std::span(large).first(c.bytes), c.width, c.height, SteadyClock::now());
    EXPECT_EQ(status.error(), c.error);
  }
  EXPECT_TRUE(writer.write_video(frame, kWidth, kHeight, SteadyClock::now()).ok());
  ASSERT_TRUE(writer.finish().ok());
  EXPECT_EQ(writer.finish().error(), "the file is finished");
  EXPECT_EQ(writer.write_video(frame, kWidth, kHeight, SteadyClock::now()).error(), "the file is finished");
}

TEST_F(Mp4WriterTest, AnUnfinishedWriterIsFinishedWhenDropped) {
  fs::path path;
  {
    Mp4Writer writer = open(1);
    path = writer.path();
    write_frames(writer, 5);
  }
  EXPECT_EQ(files(), std::vector<std::string>{path.filename().string()});
  EXPECT_EQ(probe(path, "-count_frames -show_streams")["streams"][0]["nb_read_frames"], "5");
}

// A kill cuts a file after its last whole fragment. Cut after any picture
// at 10, 15 or 30 pictures a second, a file keeps its pictures up to at
// most a second before the one that would have come next.
TEST_F(Mp4WriterTest, AFileCutOffAtAnyFrameRateLosesAtMostItsLastSecond) {
  for (int rate : {10, 15, 30}) {
    SCOPED_TRACE(std::to_string(rate) + " pictures a second");
    const auto step = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::seconds(1)) / rate;
    const std::vector<std::int16_t> sound(std::size_t{48000} / rate * 2, 100);
    fs::path path;
    // The whole fragments after each picture.
    std::vector<std::size_t> whole;
    {
      Mp4Writer writer = open(1);
      path = writer.path();
      const SteadyClock::time_point first = now;
      for (int i = 0; i < rate * 6; ++i) {
        ASSERT_TRUE(writer.write_video(picture(i), kWidth, kHeight, first + i * step).ok());
        writer.write_audio(sound);
        now += step;
        auto scan = scan_fragmented_mp4(part_path(path));
        ASSERT_TRUE(scan.ok()) << scan.error();
        whole.push_back(scan->fragments.size());
      }
      ASSERT_TRUE(writer.finish().ok());
    }
    // Fragment n begins at keyframe n.
    std::vector<double> keyframes;
    Json packets = probe(path, "-select_streams v:0 -show_entries packet=pts_time,flags")["packets"];
    for (const Json& packet : packets) {
      if (packet["flags"].get<std::string>().starts_with("K")) {
        keyframes.push_back(std::stod(packet["pts_time"].get<std::string>()));
      }
    }
    double most_lost = 0;
    for (std::size_t i = std::size_t(rate); i < whole.size(); ++i) {
      ASSERT_LT(whole[i], keyframes.size());
      double pictures = double(i + 1) / rate;
      most_lost = std::max(most_lost, pictures - keyframes[whole[i]]);
    }
    EXPECT_LE(most_lost, 1.0);
    EXPECT_GT(most_lost, 0.5);
    fs::remove(path);
  }
}

TEST_F(Mp4WriterTest, AFailedOpenLeavesNoFile) {
  auto writer = Mp4Writer::open(folder / "missing", RecordingMode::Clips, kWidth, kHeight, 1'000'000, 1, environment());
  ASSERT_FALSE(writer.ok());
  EXPECT_EQ(writer.error(), "avio_open: No such file or directory");
  EXPECT_TRUE(files().empty());
}

TEST_F(Mp4WriterTest, AFinishThatCannotNameTheFileFails) {
  Mp4Writer writer = open(0);
  write_frames(writer, 2);
  fs::remove_all(folder);
  auto finished = writer.finish();
  ASSERT_FALSE(finished.ok());
  EXPECT_EQ(finished.error(), "rename: No such file or directory");
}

}  // namespace
}  // namespace corvane
