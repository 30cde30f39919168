#include "recording/aac_track.h"

namespace corvane {

namespace {

constexpr int kSampleRate = 48000;
constexpr int kChannels = 2;
constexpr std::int64_t kBitRate = 16000 * 8;

// The encoder's first packet holds only its priming, stamped before time 0.
// A fragmented file has no edit list to hide it, so it is left out: audio then
// starts exactly with the video, and a decoder starts as it does after a seek.
bool drop_priming(AVPacket& packet) { return packet.pts >= 0; }

}  // namespace

nimbra::Expected<AacTrack> AacTrack::open(AVFormatContext* format) {
  const AVCodec* codec = avcodec_find_encoder_by_name("aac");
  if (!codec) return av_step_error("avcodec_find_encoder_by_name aac", AVERROR_ENCODER_NOT_FOUND);
  CodecContextPtr context(avcodec_alloc_context3(codec));
  if (!context) return av_step_error("avcodec_alloc_context3", AVERROR(ENOMEM));
  context->sample_fmt = AV_SAMPLE_FMT_FLTP;
  context->sample_rate = kSampleRate;
  av_channel_layout_default(&context->ch_layout, kChannels);
  context->bit_rate = kBitRate;
  context->time_base = AVRational{1, kSampleRate};
  auto output = add_encoded_stream(format, std::move(context), codec);
  if (!output) return nimbra::make_error(output.error());

  FramePtr frame(av_frame_alloc());
  if (!frame) return av_step_error("av_frame_alloc", AVERROR(ENOMEM));
  frame->format = AV_SAMPLE_FMT_FLTP;
  frame->sample_rate = kSampleRate;
  frame->nb_samples = output->codec->frame_size;
  if (int code = av_channel_layout_copy(&frame->ch_layout, &output->codec->ch_layout); code < 0) {
    return av_step_error("av_channel_layout_copy", code);
  }
  if (int code = av_frame_get_buffer(frame.get(), 0); code < 0) return av_step_error("av_frame_get_buffer", code);
  return AacTrack(std::move(*output), std::move(frame));
}

nimbra::Status AacTrack::write(std::span<const std::int16_t> samples) {
  std::size_t values = samples.size() - samples.size() % kChannels;
  pending_.insert(pending_.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(values));
  frames_written_ += static_cast<std::int64_t>(values / kChannels);
  int frame_size = output_.codec->frame_size;
  while (pending_.size() >= static_cast<std::size_t>(frame_size) * kChannels) {
    if (nimbra::Status status = encode_pending(frame_size); !status) return status;
  }
  return {};
}

nimbra::Status AacTrack::flush() {
  if (!pending_.empty()) {
    if (nimbra::Status status = encode_pending(static_cast<int>(pending_.size() / kChannels)); !status) return status;
  }
  return encode_and_write(output_, nullptr, drop_priming);
}

nimbra::Status AacTrack::encode_pending(int frames) {
  AVFrame* frame = frame_.get();
  if (int code = av_frame_make_writable(frame); code < 0) return av_step_error("av_frame_make_writable", code);
  auto* left = reinterpret_cast<float*>(frame->data[0]);
  auto* right = reinterpret_cast<float*>(frame->data[1]);
  for (int i = 0; i < frames; ++i) {
    left[i] = static_cast<float>(pending_[2 * i]) / 32768.0f;
    right[i] = static_cast<float>(pending_[2 * i + 1]) / 32768.0f;
  }
  frame->nb_samples = frames;
  // The first pending sample comes right after everything encoded so far.
  frame->pts = frames_written_ - static_cast<std::int64_t>(pending_.size() / kChannels);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(frames) * kChannels);
  return encode_and_write(output_, frame, drop_priming);
}

}  // namespace corvane
