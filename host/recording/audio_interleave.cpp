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

// 500 ms of interleaved stereo at 48 kHz.
constexpr std::size_t kHalfSecondOfSamples = 48000;
constexpr auto kSilentAfter = std::chrono::milliseconds(500);

// A source whose samples are no longer waited for: its thread has ended and
// nothing of it is left, or it has delivered nothing for 500 ms while the
// other holds more than 500 ms. Called with the queues locked.
bool fallen_silent(const AudioQueue& queue, const AudioQueue& other, SteadyClock::time_point now) {
  if (queue.ended && queue.samples.empty()) return true;
  return now - queue.delivered_at >= kSilentAfter && other.samples.size() > kHalfSecondOfSamples;
}

// Takes the samples to write, under the queues' locks: every sample of a
// lone source, or the same count from each of two, a silent one padded
// with zeros.
std::vector<std::vector<std::int16_t>> take_samples(const std::vector<std::unique_ptr<AudioSource>>& sources,
                                                    SteadyClock::time_point now) {
  std::vector<std::unique_lock<std::mutex>> locks;
  for (const auto& source : sources) locks.emplace_back(source->queue().mutex);
  std::vector<bool> silent(sources.size(), false);
  if (sources.size() == 2) {
    silent[0] = fallen_silent(sources[0]->queue(), sources[1]->queue(), now);
    silent[1] = fallen_silent(sources[1]->queue(), sources[0]->queue(), now);
  }
  // The count is the shortest queue among those still waited for; when no
  // source is, whatever is left is written out.
  std::size_t count = std::numeric_limits<std::size_t>::max();
  std::size_t longest = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    std::size_t queued = sources[i]->queue().samples.size();
    longest = std::max(longest, queued);
    if (!silent[i]) count = std::min(count, queued);
  }
  if (count == std::numeric_limits<std::size_t>::max()) count = longest;
  std::vector<std::vector<std::int16_t>> taken;
  for (const auto& source : sources) {
    auto& queue = source->queue().samples;
    std::size_t available = std::min(count, queue.size());
    taken.push_back(take_front(queue, available));
    taken.back().resize(count, 0);
    auto& silence_from = source->queue().silence_from;
    if (silence_from) *silence_from += audio_duration(count - available);
  }
  return taken;
}

}  // namespace

int audio_track_layout(bool separate_tracks, std::size_t started_sources) {
  if (separate_tracks && started_sources == 2) return 3;
  return started_sources > 0 ? 1 : 0;
}

void empty_audio_queues(const std::vector<std::unique_ptr<AudioSource>>& sources, SteadyClock::time_point now) {
  for (const auto& source : sources) {
    std::lock_guard lock(source->queue().mutex);
    source->queue().samples.clear();
    source->queue().silence_from = now;
  }
}

void interleave_audio(const std::vector<std::unique_ptr<AudioSource>>& sources, int audio_tracks,
                      RecordingWriter& writer, SteadyClock::time_point now) {
  if (sources.empty()) return;
  // The encoders run after the locks are let go, so that the capture
  // threads never wait for them.
  std::vector<std::vector<std::int16_t>> taken = take_samples(sources, now);
  if (taken.front().empty()) return;
  if (taken.size() == 1) return writer.write_audio(taken.front());
  writer.write_audio(mix(taken[0], taken[1]));
  if (audio_tracks != 3) return;
  writer.write_track_audio(0, taken[0]);
  writer.write_track_audio(1, taken[1]);
}

}  // namespace corvane
