#pragma once

// Clips mode's buffer: the newest 2-second segments kept in the private
// clip folder, the markers that may still fall into a clip, and the folder a
// saved clip's segments are linked into for its join.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nimbra/result.h"
#include "recording/recorder_events.h"
#include "recording/recorder_status.h"
#include "recording/recording_disk_cap.h"
#include "recording/segment_index.h"

namespace corvane {

// One finished segment: its first picture's capture and how long its
// pictures (and its sound, which matches them) play; in clips mode, what
// its join needs, read as it was finished.
struct RecordingSegment {
  SteadyClock::time_point start;
  SteadyClock::duration duration;
  std::shared_ptr<const SegmentIndex> index;
};
using SegmentTable = std::map<std::filesystem::path, RecordingSegment>;
// The buffered segments' paths, oldest first.
using ClipBuffer = std::vector<std::filesystem::path>;

// Makes `to` another name of `from`, or a copy of it; the system's reason
// when it cannot.
using FileLinker = std::function<nimbra::Status(const std::filesystem::path& from, const std::filesystem::path& to)>;
nimbra::Status hard_link_file(const std::filesystem::path& from, const std::filesystem::path& to);
nimbra::Status copy_whole_file(const std::filesystem::path& from, const std::filesystem::path& to);

// The file operations of the buffer, which tests make fail.
struct ClipFiles {
  FileRemover remove = remove_file;
  FileLinker link = hard_link_file;
  FileLinker copy = copy_whole_file;
};

// How many segments stay after a 2-second rotation, and after the flush that
// comes before serving clip requests.
std::size_t rotation_keep_count(std::uint32_t clip_seconds, std::uint32_t buffer_seconds);
std::size_t flush_keep_count(std::uint32_t clip_seconds, std::uint32_t buffer_seconds);

// Deletes every "bodycam-clipbuf-*.mp4" entry of `folder`, and the ".part" a
// killed recorder left of one (links are removed, not followed); failures
// are ignored.
void purge_clip_buffer_files(const std::filesystem::path& folder, const FileRemover& remove = remove_file);
// Records a segment, replacing an earlier record of the same path.
void clip_buffer_insert(SegmentTable& table, const std::filesystem::path& path, RecordingSegment segment);
// Appends `path`, retries the deletes that failed earlier, and deletes the
// oldest segments until at most `keep` are listed. A delete that fails while
// the file is still there is retried at every later prune of this process.
void clip_buffer_prune(ClipBuffer& list, const std::filesystem::path& path, std::size_t keep,
                       const FileRemover& remove = remove_file);
// Drops the records of paths no longer listed.
void drop_unlisted_segments(SegmentTable& table, const ClipBuffer& list);

// The clip folder's set-up at the start of a clips-mode recording: leftover
// segments in both folders go, and join folders whose last write lies more
// than 600 s before `now`; ones whose time cannot be read or lies ahead stay.
void clean_clip_buffer_folders(const std::filesystem::path& clip_folder, const std::filesystem::path& user_folder,
                               std::filesystem::file_time_type now, const FileRemover& remove = remove_file);

// Makes the clip folder, mode 0700, and checks that it is ours alone: a
// folder that is a link, is owned by another user or is open to group or
// others is refused with the reason.
nimbra::Status make_private_folder(const std::filesystem::path& folder);

// What a saved clip's join is given.
struct ClipJoinJob {
  // The linked or copied segments in clip order; a segment that could be
  // neither is missing. Beside each, its index, none when it has not one.
  std::vector<std::filesystem::path> segments;
  std::vector<std::shared_ptr<const SegmentIndex>> segment_indexes;
  std::filesystem::path join_folder;
  std::filesystem::path output_folder;
  // How much of the first segment's start lies before the span asked for,
  // and is hidden in the clip.
  SteadyClock::duration skip{};
  // Seconds from the clip's start, ascending.
  std::vector<double> marker_times;
  // "mix", "mic", "desktop" in the three-track layout, else none.
  std::vector<std::string> track_names;
  RecorderEventSink events;
};
// Joins a clip's segments into one file in the output folder, on the thread
// "bodycam-clip-join".
using ClipJoin = std::function<void(const ClipJoinJob& job)>;

// A recording's clip buffer, run by the recorder loop on its thread.
class ClipBufferRun {
 public:
  ClipBufferRun(std::filesystem::path clip_folder, std::uint32_t clip_seconds, std::uint32_t buffer_seconds,
                const ClipFiles& files)
      : clip_folder_(std::move(clip_folder)),
        clip_seconds_(clip_seconds),
        buffer_seconds_(buffer_seconds),
        files_(files) {}

  // Buffers a finished segment and prunes the list to `keep`, or to as many
  // as it takes for the newest to play the buffer's span and one segment
  // more when saves have cut segments short.
  void keep_segment(const std::filesystem::path& path, RecordingSegment segment, std::size_t keep);
  // Adds markers and forgets those older than the oldest buffered segment.
  void take_markers(const std::vector<SteadyClock::time_point>& taken);
  // The last `seconds` (0: the clip length) as a join job: the newest
  // segments that together play at least that long, the first cut to fit
  // by its skip (all there are when they play less), linked into a fresh
  // join folder; none when nothing is buffered.
  std::optional<ClipJoinJob> prepare_clip(std::uint32_t seconds);
  // Deletes every buffered segment, at the end of a recording.
  void delete_all();

 private:
  std::filesystem::path clip_folder_;
  std::uint32_t clip_seconds_;
  std::uint32_t buffer_seconds_;
  const ClipFiles& files_;
  SegmentTable table_;
  ClipBuffer list_;
  std::vector<SteadyClock::time_point> markers_;
};

}  // namespace corvane
