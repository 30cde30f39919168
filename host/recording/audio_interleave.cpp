#include "recording/audio_interleave.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "recording/audio_device_clock.h"

namespace corvane {

namespace {

std::vector<std::int16_t> mix(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
  std::vector<std::int16_t> sum(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    int value = int{a[i]} + int{b[i]};
    sum[i] = static_cast<std::int16_t>(
        std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
  }
  return sum;
}

// Whole 48 kHz frames in `span`, to the nearest.
std::int64_t frames_in(SteadyClock::duration span) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(span).count();
  return (ns * 48 + (ns >= 0 ? 500'000 : -500'000)) / 1'000'000;
}

// Interleaved values from `from` to `to`, none when `to` is not later.
std::size_t values_between(SteadyClock::time_point from, SteadyClock::time_point to) {
  return to > from ? static_cast<std::size_t>(frames_in(to - from)) * 2 : 0;
}

// Places a queue's front at `at` by its device's position: drops what was
// captured before `at`, and answers the silent values that go before a
// front captured after it. An untimed queue, or one within the slack of
// `at`, stands where it is. Called with the queue locked.
std::size_t place_at(AudioQueue& queue, SteadyClock::time_point at) {
  if (!queue.origin || queue.samples.empty()) return 0;
  std::int64_t ahead = frames_in(audio_frame_time(*queue.origin, queue.front_frame) - at);
  if (std::abs(ahead) <= frames_in(kSoundPlacementSlack)) return 0;
  if (ahead > 0) return static_cast<std::size_t>(ahead) * 2;
  std::size_t early = static_cast<std::size_t>(-ahead) * 2;
  std::size_t dropped = std::min(early, queue.samples.size() - queue.samples.size() % 2);
  queue.samples.erase(queue.samples.begin(), queue.samples.begin() + static_cast<std::ptrdiff_t>(dropped));
  queue.front_frame += static_cast<std::int64_t>(dropped / 2);
  return 0;
}

// One source's share of a pass: the silence before its front, and how far
// from `at` its sound has come.
struct Placed {
  std::size_t lead = 0;
  std::size_t ready = 0;
  bool drained = false;
};

// Takes the values to write, the same count from each source, under the
// queues' locks: each source's own lead of silence, then its samples, then
// zeros where it is no longer waited for.
std::vector<std::vector<std::int16_t>> take_samples(const std::vector<std::unique_ptr<AudioSource>>& sources,
                                                    SteadyClock::time_point at, SteadyClock::time_point now,
                                                    std::size_t most) {
  std::vector<std::unique_lock<std::mutex>> locks;
  for (const auto& source : sources) locks.emplace_back(source->queue().mutex);
  std::vector<Placed> placed;
  for (const auto& source : sources) {
    AudioQueue& queue = source->queue();
    std::size_t lead = place_at(queue, at);
    placed.push_back({lead, lead + queue.samples.size(), queue.ended && queue.samples.empty()});
  }
  // The sound is waited for as long as it is not kLateSoundWait old.
  std::size_t stale = values_between(at, now - kLateSoundWait);
  std::size_t count = std::numeric_limits<std::size_t>::max();
  std::size_t longest = 0;
  for (const Placed& source : placed) {
    longest = std::max(longest, source.ready);
    if (!source.drained) count = std::min(count, std::max(source.ready, stale));
  }
  // No source is waited for: whatever is left goes.
  if (count == std::numeric_limits<std::size_t>::max()) count = longest;
  count = std::min(count, most);
  count -= count % 2;
  std::vector<std::vector<std::int16_t>> taken;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    AudioQueue& queue = sources[i]->queue();
    std::size_t lead = std::min(placed[i].lead, count);
    std::size_t available = std::min(count - lead, queue.samples.size());
    std::vector<std::int16_t> values(lead, 0);
    values.insert(values.end(), queue.samples.begin(), queue.samples.begin() + static_cast<std::ptrdiff_t>(available));
    queue.samples.erase(queue.samples.begin(), queue.samples.begin() + static_cast<std::ptrdiff_t>(available));
    queue.front_frame += static_cast<std::int64_t>(available / 2);
    values.resize(count, 0);
    taken.push_back(std::move(values));
  }
  return taken;
}

// The mix of what was taken into the writer and, with three tracks, each
// source to its own.
void write_taken_audio(const std::vector<std::vector<std::int16_t>>& taken, int audio_tracks, RecordingWriter& writer) {
  if (taken.front().empty()) return;
  if (taken.size() == 1) return writer.write_audio(taken.front());
  writer.write_audio(mix(taken[0], taken[1]));
  if (audio_tracks != 3) return;
  writer.write_track_audio(0, taken[0]);
  writer.write_track_audio(1, taken[1]);
}

}  // namespace

int audio_track_layout(bool separate_tracks, std::size_t started_sources) {
  if (separate_tracks && started_sources == 2) return 3;
  return started_sources > 0 ? 1 : 0;
}

bool before_first_sound(const std::vector<std::unique_ptr<AudioSource>>& sources, SteadyClock::time_point captured_at) {
  return std::any_of(sources.begin(), sources.end(), [&](const auto& source) {
    const AudioQueue& queue = source->queue();
    std::lock_guard lock(source->queue().mutex);
    if (queue.opening) return true;
    return queue.origin && captured_at < audio_frame_time(*queue.origin, queue.front_frame);
  });
}

bool audio_sources_drained(const std::vector<std::unique_ptr<AudioSource>>& sources) {
  return std::all_of(sources.begin(), sources.end(), [](const auto& source) {
    std::lock_guard lock(source->queue().mutex);
    return source->queue().ended && source->queue().samples.empty();
  });
}

std::size_t interleave_audio(const std::vector<std::unique_ptr<AudioSource>>& sources, int audio_tracks,
                             RecordingWriter& writer, SteadyClock::time_point at, SteadyClock::time_point now,
                             std::size_t most) {
  if (sources.empty()) return 0;
  // The encoders run after the locks are let go, so that the capture
  // threads never wait for them.
  std::vector<std::vector<std::int16_t>> taken = take_samples(sources, at, now, most);
  write_taken_audio(taken, audio_tracks, writer);
  return taken.front().size();
}

void write_audio_silence(std::size_t sources, int audio_tracks, RecordingWriter& writer, std::size_t values) {
  if (sources == 0 || values == 0) return;
  write_taken_audio(std::vector<std::vector<std::int16_t>>(sources, std::vector<std::int16_t>(values, 0)), audio_tracks,
                    writer);
}

}  // namespace corvane
