#include "recording/video_sample_clock.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr std::int64_t kFirstFrameDuration = kMediaTicksPerSecond / 30;

}  // namespace

SampleTime VideoSampleClock::next(SteadyClock::time_point now) {
  SampleTime sample;
  if (last_ < 0) {
    sample = {0, kFirstFrameDuration};
  } else {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, kMediaTicksPerSecond>>;
    std::int64_t elapsed = std::chrono::duration_cast<Ticks>(now - start_).count();
    sample.time = std::max(elapsed, last_ + 1);
    sample.duration = sample.time - last_;
  }
  last_ = sample.time;
  return sample;
}

}  // namespace corvane
