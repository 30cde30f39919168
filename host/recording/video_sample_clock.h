#pragma once

#include <chrono>
#include <cstdint>

namespace corvane {

using SteadyClock = std::chrono::steady_clock;

// Sample times and durations in a file are counted in units of 100 ns.
inline constexpr std::int64_t kMediaTicksPerSecond = 10'000'000;

struct SampleTime {
  std::int64_t time = 0;
  std::int64_t duration = 0;
};

// Stamps video samples with the time elapsed since the file started. Times
// always grow, even when two frames carry the same clock reading, so the
// muxer never sees a sample that does not move forward.
class VideoSampleClock {
 public:
  explicit VideoSampleClock(SteadyClock::time_point start) : start_(start) {}

  // The first sample is at 0 and lasts one frame at 30 frames per second;
  // each later one is at max(elapsed, last + 1) and lasts until then from
  // the previous sample.
  SampleTime next(SteadyClock::time_point now);

 private:
  SteadyClock::time_point start_;
  std::int64_t last_ = -1;
};

}  // namespace corvane
