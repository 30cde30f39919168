#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "recording/av_output.h"

namespace corvane {

// One audio track of a file: interleaved stereo 16-bit PCM at 48 kHz,
// encoded to AAC at 128 kbit/s by FFmpeg's own encoder.
class AacTrack {
 public:
  static nimbra::Expected<AacTrack> open(AVFormatContext* format);

  // Appends the samples (an odd last value is dropped) and encodes every
  // whole encoder frame. A sample's time is the number of stereo frames
  // written before it, so audio time follows the samples, not the clock.
  nimbra::Status write(std::span<const std::int16_t> samples);
  // Encodes what is left, a short last frame included.
  nimbra::Status flush();

  std::int64_t frames_written() const { return frames_written_; }

 private:
  AacTrack(EncodedStream output, FramePtr frame) : output_(std::move(output)), frame_(std::move(frame)) {}
  nimbra::Status encode_pending(int frames);

  EncodedStream output_;
  FramePtr frame_;
  std::vector<std::int16_t> pending_;
  std::int64_t frames_written_ = 0;
};

}  // namespace corvane
