// What the watermark costs next to encoding, side by side in one run:
// painting a 1280 × 720 frame with both names set, and writing the same
// frames with the MP4 writer (its clock stepped 1/30 s a frame, so that
// the encoder sees a 30 frames per second recording). Both count the
// process's CPU time per frame, the encoder's threads included; the paint
// should stay within 5 % of the encode. Loading the font, once per
// recording, is measured too.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>

#include "recording/bench/test_pattern.h"
#include "recording/mp4_writer.h"
#include "recording/recording_bit_rate.h"
#include "recording/watermark.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kWidth = 1280;
constexpr std::uint32_t kHeight = 720;
constexpr int kPictures = 30;
constexpr int kFramesPerRun = 150;

std::vector<std::vector<std::uint8_t>>& pictures() {
  static std::vector<std::vector<std::uint8_t>> made = test_pattern_pictures(kWidth, kHeight, kPictures);
  return made;
}

std::tm local_now() {
  std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

void LoadWatermarkFont(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(load_watermark_font(watermark_font_files()));
}

// Both count a run of 150 frames (5 s of recording) as one iteration; the
// encode's opens and finishes, with the frames the encoder holds back until
// then, are part of its cost. The pictures are painted over and over in
// place: the cost of a paint does not depend on what is under it.
void PaintWatermark720p(benchmark::State& state) {
  WatermarkSettings settings{"Officer J. Doe 4-Adam-12", "Los Santos PD - Patrol",
                             load_watermark_font(watermark_font_files())};
  if (!settings.font || pictures().size() != kPictures) return state.SkipWithError("no font or no test pattern");
  const std::tm time = local_now();
  for (auto _ : state) {
    for (int frame = 0; frame < kFramesPerRun; ++frame) {
      std::vector<std::uint8_t>& picture = pictures()[frame % kPictures];
      paint_watermark({picture, kWidth, kHeight}, settings, time);
      benchmark::ClobberMemory();
    }
  }
}

void EncodeFrames720p(benchmark::State& state) {
  if (pictures().size() != kPictures) return state.SkipWithError("no test pattern");
  fs::path folder = fs::temp_directory_path() / ("corvane-watermark-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  SteadyClock::time_point clock = SteadyClock::now();
  WriterEnvironment environment;
  environment.now = [&clock] { return clock; };
  for (auto _ : state) {
    auto writer = Mp4Writer::open(folder, RecordingMode::Continuous, kWidth, kHeight,
                                  recording_bit_rate(0, kWidth, kHeight), 0, environment);
    if (!writer) return state.SkipWithError(writer.error().c_str());
    for (int frame = 0; frame < kFramesPerRun; ++frame) {
      if (nimbra::Status written = writer->write_video(pictures()[frame % kPictures], kWidth, kHeight, clock);
          !written) {
        return state.SkipWithError(written.error().c_str());
      }
      clock += std::chrono::nanoseconds(1'000'000'000 / 30);
    }
    if (auto finished = writer->finish(); !finished) return state.SkipWithError(finished.error().c_str());
  }
  fs::remove_all(folder);
}

BENCHMARK(LoadWatermarkFont)->Unit(benchmark::kMicrosecond);
BENCHMARK(PaintWatermark720p)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeFrames720p)->MeasureProcessCPUTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
