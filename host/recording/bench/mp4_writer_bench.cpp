// What recording costs: a 1280 × 720 file at 30 frames per second with one
// audio track, fed in real time. The counter "cpu_per_wall" is the process's
// CPU time (every thread, the encoders' included) over the wall time; 0.30
// means 30 % of one core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <numbers>
#include <thread>
#include <vector>

#include "recording/bench/test_pattern.h"
#include "recording/mp4_writer.h"
#include "recording/recording_bit_rate.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kWidth = 1280;
constexpr std::uint32_t kHeight = 720;
constexpr int kFramesPerSecond = 30;
constexpr int kAudioFramesPerPicture = 48000 / kFramesPerSecond;

double process_cpu_seconds() {
  std::timespec time{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

std::vector<std::int16_t> sine_block(int block) {
  std::vector<std::int16_t> samples(kAudioFramesPerPicture * 2);
  for (int i = 0; i < kAudioFramesPerPicture; ++i) {
    double t = double(block * kAudioFramesPerPicture + i) / 48000;
    samples[2 * i] = samples[2 * i + 1] = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * t));
  }
  return samples;
}

void RealTimeRecording720p30(benchmark::State& state) {
  const int seconds = static_cast<int>(state.range(0));
  fs::path folder = fs::temp_directory_path() / ("corvane-mp4-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  auto pictures = test_pattern_pictures(kWidth, kHeight, kFramesPerSecond);
  if (pictures.size() != kFramesPerSecond) {
    state.SkipWithError("the test pattern could not be made with ffmpeg");
    return;
  }
  std::vector<std::vector<std::int16_t>> audio;
  for (int block = 0; block < kFramesPerSecond; ++block) audio.push_back(sine_block(block));

  for (auto _ : state) {
    auto wall_start = SteadyClock::now();
    double cpu_start = process_cpu_seconds();
    auto writer =
        Mp4Writer::open(folder, RecordingMode::Continuous, kWidth, kHeight, recording_bit_rate(0, kWidth, kHeight), 1);
    if (!writer) {
      state.SkipWithError(writer.error().c_str());
      break;
    }
    for (int frame = 0; frame < seconds * kFramesPerSecond; ++frame) {
      std::this_thread::sleep_until(wall_start + frame * std::chrono::nanoseconds(1'000'000'000 / kFramesPerSecond));
      if (nimbra::Status written =
              writer->write_video(pictures[frame % kFramesPerSecond], kWidth, kHeight, SteadyClock::now());
          !written) {
        state.SkipWithError(written.error().c_str());
        break;
      }
      writer->write_audio(audio[frame % kFramesPerSecond]);
    }
    auto finished = writer->finish();
    double wall = std::chrono::duration<double>(SteadyClock::now() - wall_start).count();
    double cpu = process_cpu_seconds() - cpu_start;
    if (!finished) state.SkipWithError(finished.error().c_str());
    state.counters["cpu_per_wall"] = cpu / wall;
    state.counters["file_mb"] = finished ? double(fs::file_size(*finished)) / 1e6 : 0;
  }
  fs::remove_all(folder);
}

BENCHMARK(RealTimeRecording720p30)
    ->Arg(20)
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
