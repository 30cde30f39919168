#include "recording/audio_interleave.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "recording/audio_device_clock.h"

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

// Whole 48 kHz frames in `span`, to the nearest.
std::int64_t frames_in(SteadyClock::duration span) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(span).count();
  return (ns * 48 + (ns >= 0 ? 500'000 : -500'000)) / 1'000'000;
}

// Places a queue whose file's sound is to begin at its start: the sound
// captured before it goes, and a front captured after it gets silence
// before it. It stays to be placed while what is to go has not all come.
// Called with the queue locked.
void place_at_start(AudioQueue& queue) {
  if (!queue.start_at) return;
  if (!queue.origin) {
    // An untimed source's sound is taken as it comes.
    if (!queue.samples.empty()) queue.start_at.reset();
    return;
  }
  std::int64_t ahead = frames_in(audio_frame_time(*queue.origin, queue.front_frame) - *queue.start_at);
  if (ahead < 0) {
    std::size_t late = static_cast<std::size_t>(-ahead) * 2;
    std::size_t dropped = std::min(late, queue.samples.size() - queue.samples.size() % 2);
    queue.samples.erase(queue.samples.begin(), queue.samples.begin() + static_cast<std::ptrdiff_t>(dropped));
    queue.front_frame += static_cast<std::int64_t>(dropped / 2);
    if (dropped < late) return;
  } else {
    queue.samples.insert(queue.samples.begin(), static_cast<std::size_t>(ahead) * 2, 0);
    queue.front_frame -= ahead;
  }
  queue.start_at.reset();
}

// Takes the samples to write, at most `most` of each, under the queues'
// locks: every sample of a lone source, or the same count from each of two,
// a silent one padded with zeros.
std::vector<std::vector<std::int16_t>> take_samples(const std::vector<std::unique_ptr<AudioSource>>& sources,
                                                    SteadyClock::time_point now, std::size_t most) {
  std::vector<std::unique_lock<std::mutex>> locks;
  for (const auto& source : sources) locks.emplace_back(source->queue().mutex);
  for (const auto& source : sources) place_at_start(source->queue());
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
    // A queue still to be placed has nothing to give yet.
    std::size_t queued = sources[i]->queue().start_at ? 0 : sources[i]->queue().samples.size();
    longest = std::max(longest, queued);
    if (!silent[i]) count = std::min(count, queued);
  }
  if (count == std::numeric_limits<std::size_t>::max()) count = longest;
  count = std::min(count, most);
  count -= count % 2;
  std::vector<std::vector<std::int16_t>> taken;
  for (const auto& source : sources) {
    AudioQueue& queue = source->queue();
    std::size_t available = queue.start_at ? 0 : std::min(count, queue.samples.size());
    taken.push_back(take_front(queue.samples, available));
    queue.front_frame += static_cast<std::int64_t>(available / 2);
    taken.back().resize(count, 0);
    if (queue.start_at) *queue.start_at += audio_duration(count - available);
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

void start_audio_at(const std::vector<std::unique_ptr<AudioSource>>& sources, SteadyClock::time_point start) {
  for (const auto& source : sources) {
    std::lock_guard lock(source->queue().mutex);
    source->queue().start_at = start;
  }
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
                             RecordingWriter& writer, SteadyClock::time_point now, std::size_t most) {
  if (sources.empty()) return 0;
  // The encoders run after the locks are let go, so that the capture
  // threads never wait for them.
  std::vector<std::vector<std::int16_t>> taken = take_samples(sources, now, most);
  write_taken_audio(taken, audio_tracks, writer);
  return taken.front().size();
}

void write_audio_silence(std::size_t sources, int audio_tracks, RecordingWriter& writer, std::size_t values) {
  if (sources == 0 || values == 0) return;
  write_taken_audio(std::vector<std::vector<std::int16_t>>(sources, std::vector<std::int16_t>(values, 0)), audio_tracks,
                    writer);
}

}  // namespace corvane
