#include "recording/audio_interleave.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace corvane {

namespace {

std::vector<std::int16_t> take_front(std::deque<std::int16_t>& queue, std::size_t count) {
  std::vector<std::int16_t> taken(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(count));
  queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(count));
  return taken;
}

std::vector<std::int16_t> mix(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
  std::vector<std::int16_t> sum(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    int value = int{a[i]} + int{b[i]};
    sum[i] = static_cast<std::int16_t>(
        std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
  }
  return sum;
}

// Takes the samples to write, under the queues' locks: every sample of a
// lone source, or the same count from each of two.
std::vector<std::vector<std::int16_t>> take_samples(const std::vector<std::unique_ptr<AudioSource>>& sources) {
  std::vector<std::unique_lock<std::mutex>> locks;
  for (const auto& source : sources) locks.emplace_back(source->queue().mutex);
  std::size_t count = std::numeric_limits<std::size_t>::max();
  for (const auto& source : sources) count = std::min(count, source->queue().samples.size());
  std::vector<std::vector<std::int16_t>> taken;
  for (const auto& source : sources) taken.push_back(take_front(source->queue().samples, count));
  return taken;
}

}  // namespace

int audio_track_layout(bool separate_tracks, std::size_t started_sources) {
  if (separate_tracks && started_sources == 2) return 3;
  return started_sources > 0 ? 1 : 0;
}

void empty_audio_queues(const std::vector<std::unique_ptr<AudioSource>>& sources) {
  for (const auto& source : sources) {
    std::lock_guard lock(source->queue().mutex);
    source->queue().samples.clear();
  }
}

void interleave_audio(const std::vector<std::unique_ptr<AudioSource>>& sources, int audio_tracks,
                      RecordingWriter& writer) {
  if (sources.empty()) return;
  // The encoders run after the locks are let go, so that the capture
  // threads never wait for them.
  std::vector<std::vector<std::int16_t>> taken = take_samples(sources);
  if (taken.front().empty()) return;
  if (taken.size() == 1) return writer.write_audio(taken.front());
  writer.write_audio(mix(taken[0], taken[1]));
  if (audio_tracks != 3) return;
  writer.write_track_audio(0, taken[0]);
  writer.write_track_audio(1, taken[1]);
}

}  // namespace corvane
