#pragma once

#include <functional>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "nimbra/result.h"

namespace corvane {

// Keeps the encoders' progress chatter off the host's standard error; their
// errors still reach it, and every failure also comes back as a value. Done
// once per process, by whichever thread first works with libav.
void quiet_libav_logs();

// A failed libav call as the step's name, ": " and the library's message.
nimbra::Error av_step_error(const std::string& step, int code);

// Closes an output file's context and its file.
struct FormatFree {
  void operator()(AVFormatContext* format) const {
    if (format->pb) avio_closep(&format->pb);
    avformat_free_context(format);
  }
};
struct CodecContextFree {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

// One encoder feeding one stream of an output file.
struct EncodedStream {
  CodecContextPtr codec;
  AVStream* stream = nullptr;
  AVFormatContext* format = nullptr;
};

// Opens `codec` on `context` and adds a stream for it to `format`, whose
// parameters and time base it takes over.
nimbra::Expected<EncodedStream> add_encoded_stream(AVFormatContext* format, CodecContextPtr context,
                                                   const AVCodec* codec);

// Writes one packet of the encoder's, in its time base, to its stream.
nimbra::Status write_encoded_packet(EncodedStream& output, AVPacket& packet);

// Sends the frame (null to flush) to the encoder and writes every packet
// that comes out; `adjust` sees each packet in the encoder's time base and
// answers false for one that is not to be written.
nimbra::Status encode_and_write(EncodedStream& output, const AVFrame* frame,
                                const std::function<bool(AVPacket&)>& adjust = {});

}  // namespace corvane
