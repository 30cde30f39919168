#include "recording/h264_stream.h"

#include <libyuv/convert.h>

extern "C" {
#include <libavutil/opt.h>
}

namespace corvane {

namespace {

constexpr int kFramesPerSecond = 30;

}  // namespace

nimbra::Expected<H264Stream> H264Stream::open(AVFormatContext* format, const VideoEncoderChoice& encoder,
                                              std::uint32_t width, std::uint32_t height, std::uint32_t bit_rate) {
  const AVCodec* codec = avcodec_find_encoder_by_name(encoder.name);
  if (!codec)
    return av_step_error(std::string("avcodec_find_encoder_by_name ") + encoder.name, AVERROR_ENCODER_NOT_FOUND);
  CodecContextPtr context(avcodec_alloc_context3(codec));
  if (!context) return av_step_error("avcodec_alloc_context3", AVERROR(ENOMEM));
  context->width = static_cast<int>(width);
  context->height = static_cast<int>(height);
  context->pix_fmt = AV_PIX_FMT_YUV420P;
  context->time_base = AVRational{1, static_cast<int>(kMediaTicksPerSecond)};
  context->framerate = AVRational{kFramesPerSecond, 1};
  context->sample_aspect_ratio = AVRational{1, 1};
  context->field_order = AV_FIELD_PROGRESSIVE;
  context->bit_rate = bit_rate;
  context->gop_size = kFramesPerSecond;
  if (int code = av_opt_set(context->priv_data, "preset", encoder.preset, 0); code < 0) {
    return av_step_error("av_opt_set preset", code);
  }
  auto output = add_encoded_stream(format, std::move(context), codec);
  if (!output) return nimbra::make_error(output.error());
  output->stream->avg_frame_rate = AVRational{kFramesPerSecond, 1};
  output->stream->sample_aspect_ratio = AVRational{1, 1};

  FramePtr picture(av_frame_alloc());
  if (!picture) return av_step_error("av_frame_alloc", AVERROR(ENOMEM));
  PacketPtr held(av_packet_alloc());
  if (!held) return av_step_error("av_packet_alloc", AVERROR(ENOMEM));
  picture->format = AV_PIX_FMT_YUV420P;
  picture->width = static_cast<int>(width);
  picture->height = static_cast<int>(height);
  if (int code = av_frame_get_buffer(picture.get(), 0); code < 0) return av_step_error("av_frame_get_buffer", code);
  return H264Stream(std::move(*output), std::move(picture), std::move(held));
}

nimbra::Status H264Stream::write(std::span<const std::uint8_t> bgra, SampleTime time) {
  AVFrame* picture = picture_.get();
  // The encoder may still hold a reference to the previous picture.
  if (int code = av_frame_make_writable(picture); code < 0) return av_step_error("av_frame_make_writable", code);
  // libyuv's "ARGB" is the byte order blue, green, red, alpha.
  if (libyuv::ARGBToI420(bgra.data(), picture->width * 4, picture->data[0], picture->linesize[0], picture->data[1],
                         picture->linesize[1], picture->data[2], picture->linesize[2], picture->width,
                         picture->height) != 0) {
    return nimbra::make_error("ARGBToI420: invalid picture size");
  }
  picture->pts = time.time;
  durations_[time.time] = time.duration;
  return encode(picture);
}

nimbra::Status H264Stream::flush(std::optional<std::int64_t> end) {
  if (nimbra::Status flushed = encode(nullptr); !flushed) return flushed;
  if (!holding_) return {};
  holding_ = false;
  if (end && *end > held_->pts) held_->duration = *end - held_->pts;
  return write_encoded_packet(output_, *held_);
}

nimbra::Status H264Stream::encode(const AVFrame* picture) {
  nimbra::Status held_written;
  nimbra::Status encoded = encode_and_write(output_, picture, [this, &held_written](AVPacket& packet) {
    if (auto found = durations_.find(packet.pts); found != durations_.end()) {
      packet.duration = found->second;
      durations_.erase(found);
    }
    if (holding_ && held_written) held_written = write_encoded_packet(output_, *held_);
    av_packet_unref(held_.get());
    av_packet_move_ref(held_.get(), &packet);
    holding_ = true;
    return false;
  });
  return encoded ? held_written : encoded;
}

}  // namespace corvane
