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
// interleaved stereo, signed 16-bit, 48 kHz. The mix reads when the source
// last delivered and whether its thread has ended, so that a dead or
// stalled source does not hold back the other.
struct AudioQueue {
  std::mutex mutex;
  std::deque<std::int16_t> samples;
  SteadyClock::time_point delivered_at{};
  bool ended = false;
  // Set when the queue is emptied for a new file: the instant the file's
  // sound starts. Until the source delivers again, the zeros the mix writes
  // for it move this on; its next delivery is then preceded by silence up to
  // where that packet begins, so that a source whose device opens late stays
  // in step with the picture.
  std::optional<SteadyClock::time_point> silence_from;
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
