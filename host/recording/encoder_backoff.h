#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "recording/video_sample_clock.h"

namespace corvane {

// One H.264 encoder of libavcodec that a writer can open.
struct VideoEncoderChoice {
  const char* name;
  // The encoder's own name of its speed preset.
  const char* preset;
  bool hardware;
  // The encoder's own option that has each picture come out as soon as it
  // goes in (name and value), or none: a picture the encoder still holds is
  // lost with it when the program is killed.
  const char* no_delay_option = nullptr;
  const char* no_delay_value = nullptr;
};

// After a hardware encoder fails, every writer of the process opens with
// the software encoder for the next 60 s instead of failing again first.
class EncoderBackoff {
 public:
  // The one instance that the process's writers share.
  static EncoderBackoff& process();

  // True unless a back-off is set and `now` is before its end.
  bool hardware_allowed(SteadyClock::time_point now) const;
  // The hardware encoder failed at `now`.
  void hold_off(SteadyClock::time_point now);

 private:
  mutable std::mutex mutex_;
  std::optional<SteadyClock::time_point> until_;
};

// The encoders an open tries in turn: NVENC while the back-off allows it,
// then libx264. NVENC takes the same planar frames from memory as libx264,
// so both go through one picture path.
std::vector<VideoEncoderChoice> video_encoders_to_try(const EncoderBackoff& backoff, SteadyClock::time_point now);

}  // namespace corvane
