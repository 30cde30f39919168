#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "nimbra/result.h"
#include "recording/video_sample_clock.h"

namespace corvane {

// What one audio source has captured and the recorder has not yet taken:
// interleaved stereo, signed 16-bit, 48 kHz. The mix reads where its sound
// stands in time and whether its thread has ended, so that a dead or
// stalled source does not hold back the other.
struct AudioQueue {
  std::mutex mutex;
  std::deque<std::int16_t> samples;
  // Where the sound stands in time, from the device's own position: frame n
  // of the device was captured at origin + n / 48000 (audio_device_clock.h),
  // and the front sample is frame `front_frame`. No origin: the source has
  // not told, and its sound is taken as it comes.
  std::optional<SteadyClock::time_point> origin;
  std::int64_t front_frame = 0;
  bool ended = false;
  // From the capture thread's start until its first delivery or its end:
  // the device is still opening.
  bool opening = false;
};

// Interleaved stereo values in one second of the queues' 48 kHz.
constexpr std::int64_t kAudioValuesPerSecond = 96000;

// How long `values` interleaved stereo values play.
inline SteadyClock::duration audio_duration(std::size_t values) {
  return std::chrono::duration_cast<SteadyClock::duration>(
      std::chrono::nanoseconds(static_cast<std::int64_t>(values) * 1'000'000'000 / kAudioValuesPerSecond));
}

// One running audio source of a recording; its capture thread appends to
// the queue until stop, which ends and joins it.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  virtual AudioQueue& queue() = 0;
  virtual void stop() = 0;
};

// Starts the default microphone (loopback false) or what the default output
// device plays (loopback true); the reason when it cannot.
using AudioSourceStarter = std::function<nimbra::Expected<std::unique_ptr<AudioSource>>(bool loopback)>;

}  // namespace corvane
