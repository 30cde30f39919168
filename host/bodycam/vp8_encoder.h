#pragma once

#include <nimbra/result.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "bodycam/i420_frame.h"
#include "recording/av_output.h"

namespace corvane {

// libvpx's real-time speed (cpu-used) for the bodycam stream, chosen with the
// bodycam benchmark (test/bench/bodycam_vp8.mjs): the fastest setting, and at
// a steady frame rate it holds the bitrate as closely as the slower ones.
inline constexpr int kVp8Speed = 16;

struct Vp8Settings {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint64_t bit_rate = 0;
  // At least 1.
  std::uint32_t frame_rate = 1;
  int speed = kVp8Speed;
};

// One encoded frame; its time counts frames at the stream's frame rate.
struct Vp8Packet {
  std::vector<std::uint8_t> data;
  std::int64_t pts = 0;
  bool keyframe = false;
};

// The VP8 stage of a video track, set up as a WebRTC engine runs it for
// screen content: real-time deadline, no look-ahead, one thread, a constant
// target bitrate, a keyframe first and further ones only when asked for.
class Vp8Encoder {
 public:
  static nimbra::Expected<Vp8Encoder> open(const Vp8Settings& settings);

  // Encodes one frame of the stream's size taken at `timestamp_us`
  // (microseconds on any clock that only goes forward); answers the packets
  // that came out, one per frame, since nothing is held back.
  nimbra::Expected<std::vector<Vp8Packet>> encode(const I420Frame& frame, std::int64_t timestamp_us);
  // The packets the encoder still holds at the end of the stream.
  nimbra::Expected<std::vector<Vp8Packet>> flush();

  const Vp8Settings& settings() const { return settings_; }

 private:
  Vp8Encoder(Vp8Settings settings, CodecContextPtr codec, FramePtr picture)
      : settings_(settings), codec_(std::move(codec)), picture_(std::move(picture)) {}
  nimbra::Expected<std::vector<Vp8Packet>> send(const AVFrame* picture);

  Vp8Settings settings_;
  CodecContextPtr codec_;
  FramePtr picture_;
  std::optional<std::int64_t> first_timestamp_us_;
  std::int64_t last_pts_ = -1;
};

}  // namespace corvane
