#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "nimbra/result.h"

namespace corvane {

// Where a player may start decoding one track: the first sample of one of
// its fragments. Every fragment the writer makes starts at a keyframe.
struct RandomAccessPoint {
  std::uint32_t track_id = 0;
  // The fragment's first decode time, in the track's time scale.
  std::uint64_t time = 0;
  std::uint64_t fragment_offset = 0;
  // Which of the fragment's track boxes holds the track, counted from 1.
  std::uint8_t track_box = 1;
};

// Where one whole fragment lies in the file: from the start of its index
// ("moof") to the end of its media ("mdat").
struct FragmentExtent {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

// What a fragmented MP4 holds as far as it is whole.
struct FragmentScan {
  std::uint64_t file_size = 0;
  // The end of the last whole fragment, or of the file's own index when the
  // file was finished. Bytes past it were cut off or could not be read.
  std::uint64_t whole_end = 0;
  // The fragment index that a finished file ends with is there and whole.
  bool finished = false;
  int audio_tracks = 0;
  std::vector<FragmentExtent> fragments;
  std::vector<RandomAccessPoint> points;
};

// Reads the boxes of a fragmented MP4 from its start, without loading the
// media: its header (which must be whole) and then every fragment until the
// first one that was cut off or cannot be read. Fails when the header cannot
// be read.
nimbra::Expected<FragmentScan> scan_fragmented_mp4(const std::filesystem::path& file);

// The fragment index ("mfra") that lets players seek in a file of whole
// fragments and tells them where its media ends.
std::string fragment_index_box(const std::vector<RandomAccessPoint>& points);

}  // namespace corvane
