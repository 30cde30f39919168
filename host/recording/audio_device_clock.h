#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "recording/video_sample_clock.h"

namespace corvane {

// Places a device's sound on the steady clock by the device's own position:
// frame n (counted at 48 kHz from the first the device delivered) was
// captured at origin + n / 48000. Every read bounds the origin from above,
// since no frame arrives before it is captured: the newest frame delivered
// was captured no later than the read less the latency the device reports
// for it. The origin is the lowest bound of the last 10 s, so that a block
// that arrives late, or a thread that wakes late, moves nothing, and a
// device whose clock runs slower than the machine's is followed.
class AudioDeviceClock {
 public:
  // A read at `now` after which `frames` frames have been delivered in all,
  // the newest of them `latency` old as the device reports (zero when it
  // cannot tell; less than zero counts as zero).
  void delivered(std::uint64_t frames, SteadyClock::duration latency, SteadyClock::time_point now);
  // None before the first read that delivered a frame.
  std::optional<SteadyClock::time_point> origin() const;

 private:
  struct Bound {
    SteadyClock::time_point read_at;
    SteadyClock::time_point origin;
  };
  // Ascending in both fields: a bound with a later read and a lower origin
  // makes every earlier one useless.
  std::deque<Bound> bounds_;
};

// The capture time of 48 kHz frame `frame` of a device whose origin is `origin`.
SteadyClock::time_point audio_frame_time(SteadyClock::time_point origin, std::int64_t frame);

}  // namespace corvane
