#pragma once

// A file's packet times as libavformat reads them, in whole ticks of each
// stream's time base, for the tests that check where a join puts them.
#include <cstdint>
#include <filesystem>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace corvane {

struct PacketTimes {
  std::int64_t dts = 0;
  // 0 when the file does not say (FFmpeg 5.1 says nothing for fragmented
  // files).
  std::int64_t duration = 0;
};

struct StreamTimes {
  AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
  AVRational time_base{0, 1};
  // Where the track ends by its own index, the last sample's duration
  // included.
  std::int64_t end = 0;
  std::vector<PacketTimes> packets;
};

// Empty when the file cannot be read.
inline std::vector<StreamTimes> read_stream_times(const std::filesystem::path& file) {
  std::vector<StreamTimes> streams;
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, file.c_str(), nullptr, nullptr) < 0) return streams;
  if (avformat_find_stream_info(input, nullptr) >= 0) {
    for (unsigned index = 0; index < input->nb_streams; ++index) {
      const AVStream& stream = *input->streams[index];
      std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
      streams.push_back({stream.codecpar->codec_type, stream.time_base, start + stream.duration, {}});
    }
    AVPacket* packet = av_packet_alloc();
    while (packet && av_read_frame(input, packet) >= 0) {
      streams[packet->stream_index].packets.push_back({packet->dts, packet->duration});
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
  }
  avformat_close_input(&input);
  return streams;
}

// The first stream of `type`; none when the file has none.
inline const StreamTimes* stream_of(const std::vector<StreamTimes>& streams, AVMediaType type) {
  for (const StreamTimes& stream : streams) {
    if (stream.type == type) return &stream;
  }
  return nullptr;
}

// The end of a stream in seconds.
inline double end_seconds(const StreamTimes& stream) { return double(stream.end) * av_q2d(stream.time_base); }

}  // namespace corvane
