#include "recording/segment_index.h"

#include <algorithm>
#include <optional>

extern "C" {
#include <libavformat/avformat.h>
}

#include "recording/av_output.h"

namespace corvane {

namespace {

struct InputFree {
  void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};

// A segment whose reads keep coming back empty is given up after this many.
constexpr int kEmptyReadLimit = 1000;

}  // namespace

nimbra::Expected<std::shared_ptr<const SegmentIndex>> read_segment_index(const std::filesystem::path& file,
                                                                         std::chrono::microseconds pictures_length) {
  quiet_libav_logs();
  AVFormatContext* opened = nullptr;
  if (int code = avformat_open_input(&opened, file.c_str(), nullptr, nullptr); code < 0) {
    return av_step_error("segment index open", code);
  }
  std::unique_ptr<AVFormatContext, InputFree> input(opened);
  auto index = std::make_shared<SegmentIndex>();
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    CodecParametersPtr parameters(avcodec_parameters_alloc());
    if (!parameters) return av_step_error("segment index", AVERROR(ENOMEM));
    if (int code = avcodec_parameters_copy(parameters.get(), input->streams[i]->codecpar); code < 0) {
      return av_step_error("segment index", code);
    }
    index->streams.push_back(std::move(parameters));
    index->time_bases.push_back(input->streams[i]->time_base);
  }
  PacketPtr packet(av_packet_alloc());
  if (!packet) return av_step_error("segment index", AVERROR(ENOMEM));
  // The packet before each one of its stream, which lasts until it.
  std::vector<std::optional<std::size_t>> before(input->nb_streams);
  std::vector<std::int64_t> steps(input->nb_streams, 0);
  std::optional<std::int64_t> start;
  int empty_reads = 0;
  while (empty_reads < kEmptyReadLimit) {
    int code = av_read_frame(input.get(), packet.get());
    if (code == AVERROR_EOF) break;
    if (code == AVERROR(EAGAIN)) {
      ++empty_reads;
      continue;
    }
    if (code < 0) return av_step_error("segment index read", code);
    auto stream = static_cast<unsigned>(packet->stream_index);
    if (packet->dts == AV_NOPTS_VALUE || packet->pos < 0 || stream >= input->nb_streams) {
      av_packet_unref(packet.get());
      continue;
    }
    std::int64_t pts = packet->pts == AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (before[stream]) {
      IndexedPacket& previous = index->packets[*before[stream]];
      steps[stream] = packet->dts - previous.dts;
      previous.duration = steps[stream];
    }
    before[stream] = index->packets.size();
    index->packets.push_back(
        {static_cast<int>(stream), pts, packet->dts, packet->duration, packet->flags, packet->pos, packet->size});
    std::int64_t at = av_rescale_q(pts, index->time_bases[stream], AV_TIME_BASE_Q);
    start = std::min(start.value_or(at), at);
    av_packet_unref(packet.get());
  }
  if (index->packets.empty()) return nimbra::make_error("segment index: no packets");
  // Each stream's last sample: a picture lasts until the pictures end, a
  // sound frame as long as the one before.
  for (unsigned stream = 0; stream < input->nb_streams; ++stream) {
    if (!before[stream]) continue;
    IndexedPacket& last = index->packets[*before[stream]];
    std::int64_t length = steps[stream];
    if (index->streams[stream]->codec_type == AVMEDIA_TYPE_VIDEO) {
      std::int64_t end = av_rescale_q(pictures_length.count(), AVRational{1, 1'000'000}, index->time_bases[stream]);
      if (end > last.pts) length = end - last.pts;
    }
    if (length > 0) last.duration = length;
  }
  index->start = start.value_or(0);
  return std::shared_ptr<const SegmentIndex>(std::move(index));
}

}  // namespace corvane
