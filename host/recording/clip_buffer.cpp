#include "recording/clip_buffer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "recording/recording_files.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

constexpr char kJoinPrefix[] = "join-";
constexpr auto kStaleJoinFolder = 600s;
constexpr auto kSegmentSpan = 2s;

// Deletes that failed while their file was still there, for every recording
// of the process: a recorder that is finishing shares them with a new one.
std::mutex pending_mutex;
std::vector<fs::path> pending_deletes;

// Numbers the join folders of the process from 0.
std::atomic<std::uint64_t> join_counter{0};

std::size_t buffered_seconds(std::uint32_t clip_seconds, std::uint32_t buffer_seconds) {
  std::uint32_t clip = std::max<std::uint32_t>(clip_seconds, 1);
  return std::max(buffer_seconds, clip);
}

std::size_t segments_for(std::size_t seconds) { return (seconds + 1) / 2; }

bool still_there(const fs::path& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found || error.value() != ENOENT;
}

// Deletes `path`; false when that failed and the file is still there.
bool delete_segment(const fs::path& path, const FileRemover& remove) { return remove(path) || !still_there(path); }

std::string position_name(std::size_t position) {
  char name[32];
  std::snprintf(name, sizeof name, "%04zu.mp4", position);
  return name;
}

}  // namespace

nimbra::Status hard_link_file(const fs::path& from, const fs::path& to) {
  if (::link(from.c_str(), to.c_str()) != 0) return nimbra::make_error(std::strerror(errno));
  return {};
}

nimbra::Status copy_whole_file(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::copy_file(from, to, error);
  if (error) return nimbra::make_error(error.message());
  return {};
}

std::size_t rotation_keep_count(std::uint32_t clip_seconds, std::uint32_t buffer_seconds) {
  return segments_for(buffered_seconds(clip_seconds, buffer_seconds)) + 2;
}

std::size_t flush_keep_count(std::uint32_t clip_seconds, std::uint32_t buffer_seconds) {
  return segments_for(buffered_seconds(clip_seconds, buffer_seconds)) + 1;
}

void purge_clip_buffer_files(const fs::path& folder, const FileRemover& remove) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    std::string name = entry->path().filename().string();
    if (name.starts_with(kClipBufferPrefix) && (name.ends_with(".mp4") || name.ends_with(".mp4.part"))) {
      remove(entry->path());
    }
  }
}

void clip_buffer_insert(SegmentTable& table, const fs::path& path, RecordingSegment segment) {
  table.insert_or_assign(path, std::move(segment));
}

void clip_buffer_prune(ClipBuffer& list, const fs::path& path, std::size_t keep, const FileRemover& remove) {
  list.push_back(path);
  std::lock_guard lock(pending_mutex);
  std::erase_if(pending_deletes, [&](const fs::path& pending) { return delete_segment(pending, remove); });
  while (list.size() > keep) {
    fs::path oldest = std::move(list.front());
    list.erase(list.begin());
    if (!delete_segment(oldest, remove)) pending_deletes.push_back(std::move(oldest));
  }
}

void drop_unlisted_segments(SegmentTable& table, const ClipBuffer& list) {
  std::erase_if(table,
                [&](const auto& record) { return std::find(list.begin(), list.end(), record.first) == list.end(); });
}

void clean_clip_buffer_folders(const fs::path& clip_folder, const fs::path& user_folder, fs::file_time_type now,
                               const FileRemover& remove) {
  purge_clip_buffer_files(clip_folder, remove);
  purge_clip_buffer_files(user_folder, remove);
  std::error_code error;
  for (fs::directory_iterator entry(clip_folder, error), end; !error && entry != end; entry.increment(error)) {
    if (!entry->path().filename().string().starts_with(kJoinPrefix)) continue;
    // The entry's own time: a link is judged, and removed, as itself.
    struct stat info {};
    if (::lstat(entry->path().c_str(), &info) != 0) continue;
    auto written = fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec) +
                                                       std::chrono::nanoseconds(info.st_mtim.tv_nsec));
    if (written > now || now - written <= kStaleJoinFolder) continue;
    // remove_all takes links away without following them.
    std::error_code ignored;
    fs::remove_all(entry->path(), ignored);
  }
}

nimbra::Status make_private_folder(const fs::path& folder) {
  if (folder.empty()) return nimbra::make_error("no cache folder: neither XDG_CACHE_HOME nor HOME is an absolute path");
  std::error_code ignored;
  fs::create_directories(folder.parent_path(), ignored);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return nimbra::make_error(std::strerror(errno));
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return nimbra::make_error(std::strerror(errno));
  if (S_ISLNK(info.st_mode)) return nimbra::make_error(folder.string() + " is a link");
  if (!S_ISDIR(info.st_mode)) return nimbra::make_error(folder.string() + " is not a folder");
  if (info.st_uid != ::geteuid()) return nimbra::make_error(folder.string() + " belongs to another user");
  if ((info.st_mode & 077) != 0) return nimbra::make_error(folder.string() + " is open to other users");
  return {};
}

void ClipBufferRun::keep_segment(const fs::path& path, RecordingSegment segment, std::size_t keep) {
  SteadyClock::duration length = segment.duration;
  clip_buffer_insert(table_, path, std::move(segment));
  SteadyClock::duration span = std::chrono::seconds(buffered_seconds(clip_seconds_, buffer_seconds_)) + kSegmentSpan;
  // The new segment and the newest listed ones it takes to play the span.
  SteadyClock::duration covered = length;
  std::size_t needed = 1;
  for (auto listed = list_.rbegin(); listed != list_.rend() && covered < span; ++listed, ++needed) {
    if (auto record = table_.find(*listed); record != table_.end()) covered += record->second.duration;
  }
  clip_buffer_prune(list_, path, std::max(keep, needed), files_.remove);
  drop_unlisted_segments(table_, list_);
}

void ClipBufferRun::take_markers(const std::vector<SteadyClock::time_point>& taken) {
  markers_.insert(markers_.end(), taken.begin(), taken.end());
  if (list_.empty()) return;
  auto oldest = table_.find(list_.front());
  if (oldest == table_.end()) return;
  std::erase_if(markers_, [&](SteadyClock::time_point marker) { return marker < oldest->second.start; });
}

std::optional<ClipJoinJob> ClipBufferRun::prepare_clip(std::uint32_t seconds) {
  if (list_.empty()) return std::nullopt;
  SteadyClock::duration asked =
      std::chrono::seconds(seconds == 0 ? std::max<std::uint32_t>(clip_seconds_, 1) : seconds);
  ClipJoinJob job;
  SteadyClock::duration covered{};
  std::size_t count = 0;
  while (count < list_.size() && covered < asked) {
    auto record = table_.find(list_[list_.size() - 1 - count]);
    if (record != table_.end()) covered += record->second.duration;
    ++count;
  }
  if (covered > asked) job.skip = covered - asked;
  std::vector<fs::path> clip(list_.end() - static_cast<std::ptrdiff_t>(count), list_.end());

  // Markers in the gaps between segments fall into none of them; those in
  // the skipped start none either.
  SteadyClock::duration offset = -job.skip;
  for (const fs::path& segment : clip) {
    auto record = table_.find(segment);
    if (record == table_.end()) continue;
    const RecordingSegment& span = record->second;
    for (SteadyClock::time_point marker : markers_) {
      if (marker < span.start || marker >= span.start + span.duration) continue;
      if (marker - span.start + offset < SteadyClock::duration::zero()) continue;
      job.marker_times.push_back(std::chrono::duration<double>(marker - span.start + offset).count());
    }
    offset += span.duration;
  }
  std::sort(job.marker_times.begin(), job.marker_times.end());

  job.join_folder =
      clip_folder_ / (kJoinPrefix + std::to_string(::getpid()) + "-" + std::to_string(join_counter.fetch_add(1)));
  std::error_code ignored;
  fs::create_directory(job.join_folder, ignored);
  // Positions keep their numbers, so a segment left out leaves a gap.
  for (std::size_t position = 0; position < clip.size(); ++position) {
    fs::path linked = job.join_folder / position_name(position);
    if (!files_.link(clip[position], linked) && !files_.copy(clip[position], linked)) continue;
    job.segments.push_back(linked);
    auto record = table_.find(clip[position]);
    job.segment_indexes.push_back(record != table_.end() ? record->second.index : nullptr);
  }
  return job;
}

void ClipBufferRun::delete_all() {
  std::lock_guard lock(pending_mutex);
  for (fs::path& segment : list_) {
    if (!delete_segment(segment, files_.remove)) pending_deletes.push_back(std::move(segment));
  }
  list_.clear();
  table_.clear();
}

}  // namespace corvane
