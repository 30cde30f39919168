#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>

#include "recording/av_output.h"
#include "recording/encoder_backoff.h"
#include "recording/video_sample_clock.h"

namespace corvane {

// The video stream of a file: BGRA pictures converted to planar 4:2:0 by
// the BT.601 matrix in the limited range, and tagged so, then encoded to
// H.264, nominally at 30 frames per second, with keyframes by the
// pictures' times, whatever their rate: each begins a fragment of the file,
// and a fragment spans at most 0.9 s with the picture after it.
class H264Stream {
 public:
  // Opens `encoder` for width × height at `bit_rate` bits per second and
  // adds its stream to `format`.
  static nimbra::Expected<H264Stream> open(AVFormatContext* format, const VideoEncoderChoice& encoder,
                                           std::uint32_t width, std::uint32_t height, std::uint32_t bit_rate);

  // Encodes one picture of tightly packed rows (width × 4 bytes each) as the
  // sample at `time`.
  nimbra::Status write(std::span<const std::uint8_t> bgra, SampleTime time);
  // Writes out the pictures that the encoder still holds; with `end`, the
  // last one lasts until that time (when it begins before it).
  nimbra::Status flush(std::optional<std::int64_t> end = std::nullopt);

 private:
  H264Stream(EncodedStream output, FramePtr picture, PacketPtr held)
      : output_(std::move(output)), picture_(std::move(picture)), held_(std::move(held)) {}
  nimbra::Status encode(const AVFrame* picture);
  // Whether the picture at `time` is to be a keyframe.
  bool starts_fragment(std::int64_t time);

  EncodedStream output_;
  FramePtr picture_;
  // The duration of each sample still inside the encoder, by its time.
  std::map<std::int64_t, std::int64_t> durations_;
  // The newest packet waits for the next one, so that the last one's
  // length can still be set when the file ends.
  PacketPtr held_;
  bool holding_ = false;
  // The newest keyframe's time and the newest picture's.
  std::optional<std::int64_t> fragment_start_;
  std::optional<std::int64_t> last_time_;
};

}  // namespace corvane
