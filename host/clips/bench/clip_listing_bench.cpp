// What listing a large clip folder costs: 10,000 recordings, each with its
// sidecar, every tenth with an edit, and ten sidecars of 256 MiB (sparse, so
// they take no disk) that the listing must not read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "clips/clip_listing.h"
#include "recording/clip_meta.h"
#include "recording/recording_files.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr int kClips = 10'000;
constexpr int kHugeSidecarEvery = kClips / 10;
constexpr std::uintmax_t kHugeSidecarSize = 256ull << 20;

void fill_folder(const fs::path& folder) {
  fs::create_directories(folder);
  const std::string sidecar = clip_meta_json(kRecordingKind, {1.5, 20.25}, audio_track_names(3)).dump();
  for (int i = 0; i < kClips; ++i) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "20240101-120000-%05d", i);
    fs::path video = folder / recording_file_name(RecordingMode::Continuous, stamp);
    std::ofstream(video, std::ios::binary) << std::string(512, 'v');
    fs::path meta = sidecar_path(video, "meta.json");
    std::ofstream(meta, std::ios::binary) << sidecar;
    if (i % kHugeSidecarEvery == 0) fs::resize_file(meta, kHugeSidecarSize);
    if (i % 10 == 0) std::ofstream(sidecar_path(video, "edit.json")) << R"({"v":1})";
  }
}

void ListTenThousandClips(benchmark::State& state) {
  fs::path folder = fs::temp_directory_path() / ("corvane-clip-listing-bench-" + std::to_string(::getpid()));
  fill_folder(folder);
  std::size_t listed = 0;
  for (auto _ : state) {
    nimbra::Json list = scan_clip_folder(folder);
    listed = list.size();
    benchmark::DoNotOptimize(list);
  }
  if (listed != kClips) state.SkipWithError("the listing missed clips");
  fs::remove_all(folder);
}

BENCHMARK(ListTenThousandClips)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
