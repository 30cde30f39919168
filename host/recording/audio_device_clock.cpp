#include "recording/audio_device_clock.h"

#include <chrono>

namespace corvane {

namespace {

constexpr auto kBoundWindow = std::chrono::seconds(10);
constexpr std::int64_t kFramesPerSecond = 48000;

}  // namespace

SteadyClock::time_point audio_frame_time(SteadyClock::time_point origin, std::int64_t frame) {
  auto since = std::chrono::nanoseconds(frame * 1'000'000'000 / kFramesPerSecond);
  return origin + std::chrono::duration_cast<SteadyClock::duration>(since);
}

void AudioDeviceClock::delivered(std::uint64_t frames, SteadyClock::duration latency, SteadyClock::time_point now) {
  if (frames == 0) return;
  SteadyClock::time_point newest_captured = now - std::max(latency, SteadyClock::duration::zero());
  SteadyClock::time_point origin =
      newest_captured -
      (audio_frame_time(SteadyClock::time_point{}, static_cast<std::int64_t>(frames)) - SteadyClock::time_point{});
  while (!bounds_.empty() && bounds_.back().origin >= origin) bounds_.pop_back();
  bounds_.push_back({now, origin});
  while (bounds_.front().read_at < now - kBoundWindow) bounds_.pop_front();
}

std::optional<SteadyClock::time_point> AudioDeviceClock::origin() const {
  if (bounds_.empty()) return std::nullopt;
  return bounds_.front().origin;
}

}  // namespace corvane
