#include "recording/fragmented_mp4.h"

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace corvane {

namespace fs = std::filesystem;

namespace {

// Headers and fragment boxes are small; anything larger is not ours.
constexpr std::uint64_t kLargestHeaderBox = 64ull << 20;

std::uint64_t read_be(std::string_view data, std::size_t at, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | static_cast<unsigned char>(data[at + i]);
  return value;
}

void append_be(std::string& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>(value >> (8 * i) & 0xff));
}

struct Child {
  std::string_view type;
  std::string_view payload;
};

// The boxes inside a box's payload, up to the first one that does not fit.
std::vector<Child> children_of(std::string_view data) {
  std::vector<Child> found;
  std::size_t at = 0;
  while (data.size() - at >= 8) {
    std::uint64_t size = read_be(data, at, 4);
    std::size_t header = 8;
    if (size == 1) {
      if (data.size() - at < 16) break;
      size = read_be(data, at + 8, 8);
      header = 16;
    } else if (size == 0) {
      size = data.size() - at;
    }
    if (size < header || size > data.size() - at) break;
    found.push_back({data.substr(at + 4, 4), data.substr(at + header, size - header)});
    at += size;
  }
  return found;
}

std::optional<std::string_view> child_of(std::string_view data, std::string_view type) {
  for (const Child& child : children_of(data)) {
    if (child.type == type) return child.payload;
  }
  return std::nullopt;
}

// The number of audio tracks the header declares.
int audio_tracks_of(std::string_view movie) {
  int count = 0;
  for (const Child& child : children_of(movie)) {
    if (child.type != "trak") continue;
    auto media = child_of(child.payload, "mdia");
    auto handler = media ? child_of(*media, "hdlr") : std::nullopt;
    // Version and flags, a reserved word, then the handler type.
    if (handler && handler->size() >= 12 && handler->substr(8, 4) == "soun") ++count;
  }
  return count;
}

// The ids of the header's tracks, when every track names itself in a track
// header of its own. FFmpeg's demuxer takes many seconds per fragment over
// a file with a track it cannot match to its fragments, so such a header is
// not whole.
std::optional<std::set<std::uint32_t>> track_ids_of(std::string_view movie) {
  std::set<std::uint32_t> ids;
  for (const Child& child : children_of(movie)) {
    if (child.type != "trak") continue;
    auto header = child_of(child.payload, "tkhd");
    if (!header || header->empty()) return std::nullopt;
    // Version and flags, the creation and change times (64-bit from
    // version 1), then the id.
    const std::size_t at = header->front() == 1 ? 20 : 12;
    if (header->size() < at + 4) return std::nullopt;
    std::uint32_t id = static_cast<std::uint32_t>(read_be(*header, at, 4));
    if (id == 0 || !ids.insert(id).second) return std::nullopt;
  }
  return ids;
}

// One random access point per track box of a fragment, when each names one
// of the header's tracks.
std::optional<std::vector<RandomAccessPoint>> points_of(std::string_view fragment, std::uint64_t offset,
                                                        const std::set<std::uint32_t>& tracks) {
  std::vector<RandomAccessPoint> points;
  std::uint8_t number = 0;
  for (const Child& child : children_of(fragment)) {
    if (child.type != "traf") continue;
    ++number;
    auto header = child_of(child.payload, "tfhd");
    auto decode_time = child_of(child.payload, "tfdt");
    if (!header || header->size() < 8 || !decode_time || decode_time->size() < 8) return std::nullopt;
    if (!tracks.contains(static_cast<std::uint32_t>(read_be(*header, 4, 4)))) return std::nullopt;
    bool wide = decode_time->front() == 1;
    if (wide && decode_time->size() < 12) return std::nullopt;
    points.push_back(
        {static_cast<std::uint32_t>(read_be(*header, 4, 4)), read_be(*decode_time, 4, wide ? 8 : 4), offset, number});
  }
  return points;
}

// How many samples the runs of a fragment's track boxes declare. FFmpeg's
// demuxer makes an index entry for each before it reads any media, so a
// count no media could hold costs seconds and gigabytes.
std::uint64_t samples_of(std::string_view fragment) {
  std::uint64_t samples = 0;
  for (const Child& track : children_of(fragment)) {
    if (track.type != "traf") continue;
    for (const Child& run : children_of(track.payload)) {
      // Version and flags, then the sample count.
      if (run.type == "trun" && run.payload.size() >= 8) samples += read_be(run.payload, 4, 4);
    }
  }
  return samples;
}

struct TopBox {
  std::string type;
  std::uint64_t start = 0;
  std::uint64_t payload = 0;
  std::uint64_t end = 0;
};

// The box at `at`, when its header and its whole extent lie inside the file.
std::optional<TopBox> top_box_at(std::ifstream& in, std::uint64_t at, std::uint64_t file_size) {
  if (file_size - at < 8) return std::nullopt;
  char header[16];
  in.seekg(static_cast<std::streamoff>(at));
  if (!in.read(header, 8)) return std::nullopt;
  std::string_view view(header, 16);
  std::uint64_t size = read_be(view, 0, 4);
  std::uint64_t header_size = 8;
  if (size == 1) {
    if (file_size - at < 16 || !in.read(header + 8, 8)) return std::nullopt;
    size = read_be(view, 8, 8);
    header_size = 16;
  } else if (size == 0) {
    size = file_size - at;
  }
  if (size < header_size || size > file_size - at) return std::nullopt;
  return TopBox{std::string(header + 4, 4), at, at + header_size, at + size};
}

std::optional<std::string> payload_of(std::ifstream& in, const TopBox& box) {
  std::uint64_t size = box.end - box.payload;
  if (size > kLargestHeaderBox) return std::nullopt;
  std::string payload(size, '\0');
  in.seekg(static_cast<std::streamoff>(box.payload));
  if (!in.read(payload.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return payload;
}

}  // namespace

nimbra::Expected<FragmentScan> scan_fragmented_mp4(const fs::path& file) {
  std::error_code error;
  std::uint64_t file_size = fs::file_size(file, error);
  if (error) return nimbra::make_error(error.message());
  std::ifstream in(file, std::ios::binary);
  if (!in) return nimbra::make_error("cannot be opened");

  FragmentScan scan;
  scan.file_size = file_size;
  bool header_read = false;
  std::uint64_t fragment_start = 0;
  std::optional<std::vector<RandomAccessPoint>> pending;
  std::uint64_t pending_samples = 0;
  std::set<std::uint32_t> tracks;
  std::uint64_t at = 0;
  while (auto box = top_box_at(in, at, file_size)) {
    at = box->end;
    if (box->type == "moov") {
      auto movie = payload_of(in, *box);
      auto ids = movie ? track_ids_of(*movie) : std::nullopt;
      if (!ids) break;
      tracks = std::move(*ids);
      header_read = true;
      scan.audio_tracks = audio_tracks_of(*movie);
      scan.whole_end = box->end;
    } else if (box->type == "moof" && header_read) {
      auto fragment = payload_of(in, *box);
      pending = fragment ? points_of(*fragment, box->start, tracks) : std::nullopt;
      if (!pending) break;
      pending_samples = samples_of(*fragment);
      fragment_start = box->start;
    } else if (box->type == "mdat" && pending) {
      // Every sample takes at least a byte of the media.
      if (pending_samples > box->end - box->payload) break;
      scan.points.insert(scan.points.end(), pending->begin(), pending->end());
      pending.reset();
      scan.fragments.push_back({fragment_start, box->end});
      scan.whole_end = box->end;
    } else if (box->type == "mfra" && header_read) {
      scan.finished = true;
      scan.whole_end = box->end;
      break;
    }
  }
  if (!header_read) return nimbra::make_error("no whole file header");
  return scan;
}

std::string fragment_index_box(const std::vector<RandomAccessPoint>& points) {
  // One table per track, in the order the tracks first appear.
  std::vector<std::uint32_t> tracks;
  std::map<std::uint32_t, std::vector<const RandomAccessPoint*>> by_track;
  for (const RandomAccessPoint& point : points) {
    auto& entries = by_track[point.track_id];
    if (entries.empty()) tracks.push_back(point.track_id);
    entries.push_back(&point);
  }
  std::string body;
  for (std::uint32_t track : tracks) {
    const auto& entries = by_track[track];
    std::string table;
    append_be(table, 1u << 24, 4);  // version 1: 64-bit times and offsets
    append_be(table, track, 4);
    append_be(table, 0, 4);  // one byte each for the box, run and sample numbers
    append_be(table, entries.size(), 4);
    for (const RandomAccessPoint* point : entries) {
      append_be(table, point->time, 8);
      append_be(table, point->fragment_offset, 8);
      append_be(table, point->track_box, 1);
      append_be(table, 1, 1);
      append_be(table, 1, 1);
    }
    append_be(body, 8 + table.size(), 4);
    body += "tfra" + table;
  }
  constexpr std::uint64_t kOffsetBoxSize = 16;
  std::uint64_t total = 8 + body.size() + kOffsetBoxSize;
  std::string index;
  append_be(index, total, 4);
  index += "mfra" + body;
  append_be(index, kOffsetBoxSize, 4);
  index += "mfro";
  append_be(index, 0, 4);
  append_be(index, total, 4);
  return index;
}

}  // namespace corvane
