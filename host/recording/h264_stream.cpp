#include "recording/h264_stream.h"

#include <libyuv/convert.h>

extern "C" {
#include <libavutil/opt.h>
}

namespace corvane {

namespace {

constexpr int kFramesPerSecond = 30;
// The encoder's own keyframes are left for these; fragments begin at the
// keyframes the stream asks for.
constexpr int kLongestGop = kFramesPerSecond * 10;
// The longest fragment: with the picture a kill loses with it while that
// one waits to be written, and the sound that the pictures wait for in the
// file, it stays within a second.
constexpr std::int64_t kLongestFragment = kMediaTicksPerSecond * 9 / 10;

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
  // The pictures are converted as libyuv's ARGBToI420 does, BT.601 in the
  // limited range, and say so: a player guesses otherwise for a file that
  // says nothing (BT.709 for HD).
  context->colorspace = AVCOL_SPC_SMPTE170M;
  context->color_range = AVCOL_RANGE_MPEG;
  context->bit_rate = bit_rate;
  context->gop_size = kLongestGop;
  if (int code = av_opt_set(context->priv_data, "preset", encoder.preset, 0); code < 0) {
    return av_step_error("av_opt_set preset", code);
  }
  if (encoder.no_delay_option) {
    if (int code = av_opt_set(context->priv_data, encoder.no_delay_option, encoder.no_delay_value, 0); code < 0) {
      return av_step_error(std::string("av_opt_set ") + encoder.no_delay_option, code);
    }
  }
  // A keyframe a picture is asked for makes an IDR picture, where a fragment
  // can begin.
  if (int code = av_opt_set_int(context->priv_data, "forced-idr", 1, 0); code < 0) {
    return av_step_error("av_opt_set forced-idr", code);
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
  picture->pict_type = starts_fragment(time.time) ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
  durations_[time.time] = time.duration;
  return encode(picture);
}

bool H264Stream::starts_fragment(std::int64_t time) {
  std::optional<std::int64_t> step;
  if (last_time_) step = time - *last_time_;
  last_time_ = time;
  // The fragment this picture would carry on may reach at most
  // kLongestFragment with the picture after its end. At the pace of the step
  // before, the next picture but one would begin past that.
  if (!fragment_start_ || !step || time + 2 * *step > *fragment_start_ + kLongestFragment) {
    fragment_start_ = time;
    return true;
  }
  return false;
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
