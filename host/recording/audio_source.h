#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "nimbra/result.h"

namespace corvane {

// What one audio source has captured and the recorder has not yet taken:
// interleaved stereo, signed 16-bit, 48 kHz.
struct AudioQueue {
  std::mutex mutex;
  std::deque<std::int16_t> samples;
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
