#include "recording/av_output.h"

#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace corvane {

void quiet_libav_logs() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

nimbra::Error av_step_error(const std::string& step, int code) {
  char message[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, message, sizeof message);
  return nimbra::make_error(step + ": " + message);
}

nimbra::Expected<EncodedStream> add_encoded_stream(AVFormatContext* format, CodecContextPtr context,
                                                   const AVCodec* codec) {
  // MP4 keeps the codec's set-up data in the file header, not in the stream.
  if (format->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (int code = avcodec_open2(context.get(), codec, nullptr); code < 0) return av_step_error("avcodec_open2", code);
  AVStream* stream = avformat_new_stream(format, nullptr);
  if (!stream) return av_step_error("avformat_new_stream", AVERROR(ENOMEM));
  if (int code = avcodec_parameters_from_context(stream->codecpar, context.get()); code < 0) {
    return av_step_error("avcodec_parameters_from_context", code);
  }
  stream->time_base = context->time_base;
  return EncodedStream{std::move(context), stream, format};
}

nimbra::Status encode_and_write(EncodedStream& output, const AVFrame* frame,
                                const std::function<bool(AVPacket&)>& adjust) {
  if (int code = avcodec_send_frame(output.codec.get(), frame); code < 0) {
    return av_step_error("avcodec_send_frame", code);
  }
  PacketPtr packet(av_packet_alloc());
  if (!packet) return av_step_error("av_packet_alloc", AVERROR(ENOMEM));
  while (true) {
    int code = avcodec_receive_packet(output.codec.get(), packet.get());
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return {};
    if (code < 0) return av_step_error("avcodec_receive_packet", code);
    if (adjust && !adjust(*packet)) {
      av_packet_unref(packet.get());
      continue;
    }
    if (nimbra::Status written = write_encoded_packet(output, *packet); !written) return written;
  }
}

nimbra::Status write_encoded_packet(EncodedStream& output, AVPacket& packet) {
  packet.stream_index = output.stream->index;
  // The muxer may have chosen its own time base when it wrote the header.
  av_packet_rescale_ts(&packet, output.codec->time_base, output.stream->time_base);
  if (int code = av_interleaved_write_frame(output.format, &packet); code < 0) {
    return av_step_error("av_interleaved_write_frame", code);
  }
  return {};
}

}  // namespace corvane
