#include "bodycam/vp8_encoder.h"

#include <libyuv/planar_functions.h>

#include <algorithm>
#include <limits>
#include <string>

extern "C" {
#include <libavutil/opt.h>
}

namespace corvane {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
// Keyframes come when the transport asks for one (a viewer that lost
// pictures); the encoder never places them on its own.
constexpr int kNoPeriodicKeyframes = std::numeric_limits<int>::max();
constexpr int kMinQuantizer = 2;
constexpr int kMaxQuantizer = 56;

}  // namespace

nimbra::Expected<Vp8Encoder> Vp8Encoder::open(const Vp8Settings& settings) {
  quiet_libav_logs();
  if (settings.width < 2 || settings.height < 2 || settings.width % 2 || settings.height % 2 ||
      settings.width > 16384 || settings.height > 16384) {
    return nimbra::make_error("VP8: no stream of " + std::to_string(settings.width) + "x" +
                              std::to_string(settings.height));
  }
  const AVCodec* codec = avcodec_find_encoder_by_name("libvpx");
  if (!codec) return av_step_error("avcodec_find_encoder_by_name libvpx", AVERROR_ENCODER_NOT_FOUND);
  CodecContextPtr context(avcodec_alloc_context3(codec));
  if (!context) return av_step_error("avcodec_alloc_context3", AVERROR(ENOMEM));
  int frame_rate = static_cast<int>(std::clamp<std::uint32_t>(settings.frame_rate, 1, 1000));
  // The rate controller counts in bits per second as an int.
  auto bit_rate =
      static_cast<std::int64_t>(std::clamp<std::uint64_t>(settings.bit_rate, 1, std::numeric_limits<int>::max()));
  context->width = static_cast<int>(settings.width);
  context->height = static_cast<int>(settings.height);
  context->pix_fmt = AV_PIX_FMT_YUV420P;
  context->time_base = AVRational{1, frame_rate};
  context->framerate = AVRational{frame_rate, 1};
  // Equal target, minimum and maximum make the rate constant; one second of
  // buffer lets a keyframe through without stalling the stream.
  context->bit_rate = bit_rate;
  context->rc_min_rate = bit_rate;
  context->rc_max_rate = bit_rate;
  context->rc_buffer_size = static_cast<int>(bit_rate);
  // The quantiser range a WebRTC engine gives VP8. libavcodec's default stops
  // at 31, and detailed moving pictures then overshoot the rate severalfold.
  context->qmin = kMinQuantizer;
  context->qmax = kMaxQuantizer;
  context->gop_size = kNoPeriodicKeyframes;
  context->max_b_frames = 0;
  context->thread_count = 1;
  const std::pair<const char*, std::string> options[] = {
      {"deadline", "realtime"},
      {"lag-in-frames", "0"},
      {"cpu-used", std::to_string(settings.speed)},
  };
  for (const auto& [name, value] : options) {
    if (int code = av_opt_set(context->priv_data, name, value.c_str(), 0); code < 0) {
      return av_step_error(std::string("av_opt_set ") + name, code);
    }
  }
  if (int code = avcodec_open2(context.get(), codec, nullptr); code < 0) return av_step_error("avcodec_open2", code);

  FramePtr picture(av_frame_alloc());
  if (!picture) return av_step_error("av_frame_alloc", AVERROR(ENOMEM));
  picture->format = AV_PIX_FMT_YUV420P;
  picture->width = context->width;
  picture->height = context->height;
  if (int code = av_frame_get_buffer(picture.get(), 0); code < 0) return av_step_error("av_frame_get_buffer", code);
  Vp8Settings opened = settings;
  opened.frame_rate = static_cast<std::uint32_t>(frame_rate);
  return Vp8Encoder(opened, std::move(context), std::move(picture));
}

nimbra::Expected<std::vector<Vp8Packet>> Vp8Encoder::encode(const I420Frame& frame, std::int64_t timestamp_us) {
  if (frame.width != settings_.width || frame.height != settings_.height) {
    return nimbra::make_error("VP8: a " + std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                              " frame in a " + std::to_string(settings_.width) + "x" +
                              std::to_string(settings_.height) + " stream");
  }
  AVFrame* picture = picture_.get();
  // The encoder may still hold a reference to the previous picture.
  if (int code = av_frame_make_writable(picture); code < 0) return av_step_error("av_frame_make_writable", code);
  int width = static_cast<int>(frame.width);
  int height = static_cast<int>(frame.height);
  libyuv::I420Copy(frame.y.data(), width, frame.u.data(), width / 2, frame.v.data(), width / 2, picture->data[0],
                   picture->linesize[0], picture->data[1], picture->linesize[1], picture->data[2], picture->linesize[2],
                   width, height);
  // Frames are counted at the stream's rate from the first one; a frame that
  // came sooner than one slot after the last still takes the next slot, so
  // times always go forward and the rate control sees the real gaps.
  if (!first_timestamp_us_) first_timestamp_us_ = timestamp_us;
  std::int64_t slot = (timestamp_us - *first_timestamp_us_) * settings_.frame_rate / kMicrosPerSecond;
  last_pts_ = std::max(last_pts_ + 1, slot);
  picture->pts = last_pts_;
  return send(picture);
}

nimbra::Expected<std::vector<Vp8Packet>> Vp8Encoder::flush() { return send(nullptr); }

nimbra::Expected<std::vector<Vp8Packet>> Vp8Encoder::send(const AVFrame* picture) {
  if (int code = avcodec_send_frame(codec_.get(), picture); code < 0) return av_step_error("avcodec_send_frame", code);
  PacketPtr packet(av_packet_alloc());
  if (!packet) return av_step_error("av_packet_alloc", AVERROR(ENOMEM));
  std::vector<Vp8Packet> packets;
  while (true) {
    int code = avcodec_receive_packet(codec_.get(), packet.get());
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return packets;
    if (code < 0) return av_step_error("avcodec_receive_packet", code);
    packets.push_back({std::vector<std::uint8_t>(packet->data, packet->data + packet->size), packet->pts,
                       (packet->flags & AV_PKT_FLAG_KEY) != 0});
    av_packet_unref(packet.get());
  }
}

}  // namespace corvane
