#pragma once

// What a saved clip's join needs of one clip-buffer segment, read once as
// the segment is finished, so that no save opens a segment with a demuxer
// again: its streams, and where each packet's bytes lie with its times.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "nimbra/result.h"

namespace corvane {

struct CodecParametersFree {
  void operator()(AVCodecParameters* parameters) const { avcodec_parameters_free(&parameters); }
};
using CodecParametersPtr = std::unique_ptr<AVCodecParameters, CodecParametersFree>;

// One packet of a segment, in its stream's time base; every packet lasts
// until the next one of its stream, the last picture until the pictures'
// end.
struct IndexedPacket {
  int stream = 0;
  std::int64_t pts = 0;
  std::int64_t dts = 0;
  std::int64_t duration = 0;
  int flags = 0;
  std::int64_t pos = 0;
  int size = 0;
};

struct SegmentIndex {
  std::vector<CodecParametersPtr> streams;
  std::vector<AVRational> time_bases;
  // In the order the file holds them.
  std::vector<IndexedPacket> packets;
  // The earliest packet's time in AV_TIME_BASE units: AAC starts its priming
  // frame before the pictures, below zero.
  std::int64_t start = 0;
};

// Reads the index of a finished segment whose pictures play
// `pictures_length` from its first; fails when the file cannot be read or
// holds no packet.
nimbra::Expected<std::shared_ptr<const SegmentIndex>> read_segment_index(const std::filesystem::path& file,
                                                                         std::chrono::microseconds pictures_length);
using SegmentIndexer = std::function<nimbra::Expected<std::shared_ptr<const SegmentIndex>>(
    const std::filesystem::path& file, std::chrono::microseconds pictures_length)>;

}  // namespace corvane
