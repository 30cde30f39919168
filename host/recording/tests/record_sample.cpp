// Records a sample file the way the recorder does, for the tests that kill a
// writer or play its files:
//   record_sample FOLDER SECONDS [--real-time]
// Prints the ".part" path once the file is open; the finished file drops its
// ".part". Without --real-time the pictures are stamped 1/30 s apart
// and written as fast as they encode.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "recording/recording_files.h"
#include "recording/tests/sample_media.h"

int main(int argc, char** argv) {
  using namespace corvane;
  if (argc < 3) {
    std::fprintf(stderr, "usage: record_sample FOLDER SECONDS [--real-time]\n");
    return 2;
  }
  const int frames = std::atoi(argv[2]) * 30;
  const bool real_time = argc > 3 && std::string_view(argv[3]) == "--real-time";
  SteadyClock::time_point stamp = SteadyClock::now();
  WriterEnvironment environment;
  if (!real_time) environment.now = [&stamp] { return stamp; };
  auto writer = Mp4Writer::open(argv[1], RecordingMode::Continuous, kWidth, kHeight, 1'000'000, 3, environment);
  if (!writer) {
    std::fprintf(stderr, "record_sample: %s\n", writer.error().c_str());
    return 1;
  }
  std::printf("%s\n", part_path(writer->path()).c_str());
  std::fflush(stdout);
  const SteadyClock::time_point start = SteadyClock::now();
  for (int frame = 0; frame < frames; ++frame) {
    if (real_time) std::this_thread::sleep_until(start + frame * kFrameInterval);
    if (nimbra::Status written = write_sample_frame(*writer, frame); !written) {
      std::fprintf(stderr, "record_sample: %s\n", written.error().c_str());
      return 1;
    }
    stamp += kFrameInterval;
  }
  auto finished = writer->finish();
  if (!finished) {
    std::fprintf(stderr, "record_sample: %s\n", finished.error().c_str());
    return 1;
  }
  return 0;
}
