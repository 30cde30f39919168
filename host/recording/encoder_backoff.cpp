#include "recording/encoder_backoff.h"

namespace corvane {

namespace {

constexpr std::chrono::seconds kHardwareBackoff{60};
constexpr VideoEncoderChoice kHardwareEncoder{"h264_nvenc", "p4", true, "zerolatency", "1"};
// A recording may take about a third of one core. At 1280 × 720 and 30 frames
// per second libx264's "superfast" already needs more than that on a current
// server core and "ultrafast" about a fifth; the bit rate floor of 4 Mbit/s
// makes up for its weaker compression.
// Its frame threads would otherwise hold a picture each.
constexpr VideoEncoderChoice kSoftwareEncoder{"libx264", "ultrafast", false, "tune", "zerolatency"};

}  // namespace

EncoderBackoff& EncoderBackoff::process() {
  static EncoderBackoff backoff;
  return backoff;
}

bool EncoderBackoff::hardware_allowed(SteadyClock::time_point now) const {
  std::lock_guard lock(mutex_);
  return !until_ || now >= *until_;
}

void EncoderBackoff::hold_off(SteadyClock::time_point now) {
  std::lock_guard lock(mutex_);
  until_ = now + kHardwareBackoff;
}

std::vector<VideoEncoderChoice> video_encoders_to_try(const EncoderBackoff& backoff, SteadyClock::time_point now) {
  if (backoff.hardware_allowed(now)) return {kHardwareEncoder, kSoftwareEncoder};
  return {kSoftwareEncoder};
}

}  // namespace corvane
