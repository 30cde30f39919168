#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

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
};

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
