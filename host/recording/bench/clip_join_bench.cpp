// What saving a clip costs: the last 30 s of the clip buffer (15 segments of
// 1280 × 720 at 4 Mbit/s with one audio track) joined into one MP4 by the
// indexes the recorder read as it finished each segment, from the join's
// start to its "recording-file" event, against FFmpeg's concat demuxer
// copying the same segments into one MP4 (its start-up included), in the same
// run. Counters: the p95 of each over the iterations, and their ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <vector>

#include "recording/bench/test_pattern.h"
#include "recording/clip_join.h"
#include "recording/mp4_writer.h"
#include "recording/recording_files.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kWidth = 1280;
constexpr std::uint32_t kHeight = 720;
constexpr int kSegments = 15;
constexpr int kFramesPerSegment = 60;
constexpr int kAudioFramesPerPicture = 48000 / 30;
constexpr std::chrono::nanoseconds kFrameStep{33'333'333};

// The clip buffer's segments, written on a fake clock as fast as they encode.
std::vector<fs::path> write_segments(const fs::path& folder) {
  auto pictures = test_pattern_pictures(kWidth, kHeight, kFramesPerSegment);
  if (pictures.size() != kFramesPerSegment) return {};
  std::vector<fs::path> segments;
  SteadyClock::time_point stamp = SteadyClock::now();
  WriterEnvironment environment;
  environment.now = [&stamp] { return stamp; };
  std::vector<std::int16_t> samples(kAudioFramesPerPicture * 2);
  for (int segment = 0; segment < kSegments; ++segment) {
    auto writer = Mp4Writer::open(folder, RecordingMode::Clips, kWidth, kHeight, 4'000'000, 1, environment);
    if (!writer) return {};
    for (int frame = 0; frame < kFramesPerSegment; ++frame) {
      for (int i = 0; i < kAudioFramesPerPicture; ++i) {
        double t = double((segment * kFramesPerSegment + frame) * kAudioFramesPerPicture + i) / 48000;
        samples[2 * i] = samples[2 * i + 1] =
            static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * t));
      }
      if (!writer->write_video(pictures[frame], kWidth, kHeight, stamp)) return {};
      writer->write_audio(samples);
      stamp += kFrameStep;
    }
    auto finished = writer->finish();
    if (!finished) return {};
    segments.push_back(*finished);
  }
  return segments;
}

double p95_ms(std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  std::size_t index = static_cast<std::size_t>(std::ceil(0.95 * double(seconds.size()))) - 1;
  return seconds[index] * 1000;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void SaveLast30Seconds(benchmark::State& state) {
  fs::path folder = fs::temp_directory_path() / ("corvane-clip-join-bench-" + std::to_string(::getpid()));
  fs::path buffer = folder / "buffer";
  fs::path user = folder / "user";
  fs::create_directories(buffer);
  fs::create_directories(user);
  std::vector<fs::path> segments = write_segments(buffer);
  std::vector<std::shared_ptr<const SegmentIndex>> indexes;
  for (const fs::path& segment : segments) {
    auto index = read_segment_index(
        segment, std::chrono::duration_cast<std::chrono::microseconds>(kFramesPerSegment * kFrameStep));
    if (index) indexes.push_back(*index);
  }
  if (segments.size() != kSegments || indexes.size() != kSegments) {
    state.SkipWithError("the segments could not be written");
    fs::remove_all(folder);
    return;
  }
  fs::path list = folder / "concat.txt";
  {
    std::ofstream out(list);
    for (const fs::path& segment : segments) out << "file '" << segment.string() << "'\n";
  }
  std::string concat = std::string(FFMPEG) + " -v error -y -f concat -safe 0 -i '" + list.string() +
                       "' -map 0 -c copy '" + (folder / "concat.mp4").string() + "'";

  std::vector<double> joins;
  std::vector<double> concats;
  fs::path last_clip;
  for (auto _ : state) {
    // The links a saved clip's join is given, made as the recorder makes them.
    ClipJoinJob job;
    job.join_folder = folder / "join";
    job.output_folder = user;
    fs::create_directories(job.join_folder);
    for (const fs::path& segment : segments) {
      job.segments.push_back(job.join_folder / segment.filename());
      fs::create_hard_link(segment, job.segments.back());
    }
    job.segment_indexes = indexes;
    bool saved = false;
    job.events = [&](const std::string&, const nimbra::Json& payload) {
      saved = payload.value("ok", false);
      if (saved) last_clip = payload["path"].get<std::string>();
    };
    Clock::time_point start = Clock::now();
    clip_join_thread(job);
    double joined = seconds_since(start);
    state.SetIterationTime(joined);
    if (!saved) {
      state.SkipWithError("the join failed");
      break;
    }
    joins.push_back(joined);
    start = Clock::now();
    if (std::system(concat.c_str()) != 0) {
      state.SkipWithError("ffmpeg's concat failed");
      break;
    }
    concats.push_back(seconds_since(start));
  }
  if (!joins.empty() && joins.size() == concats.size()) {
    std::string decode = std::string(FFMPEG) + " -v error -i '" + last_clip.string() + "' -f null - 2>&1";
    std::FILE* pipe = ::popen(decode.c_str(), "r");
    char first = 0;
    bool clean = pipe && std::fread(&first, 1, 1, pipe) == 0;
    if (pipe) ::pclose(pipe);
    if (!clean) state.SkipWithError("the saved clip does not decode cleanly");
    state.counters["join_p95_ms"] = p95_ms(joins);
    state.counters["concat_p95_ms"] = p95_ms(concats);
    state.counters["join_over_concat"] = p95_ms(joins) / p95_ms(concats);
  }
  fs::remove_all(folder);
}
BENCHMARK(SaveLast30Seconds)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
