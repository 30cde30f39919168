#include "recording/recorder_loop.h"

#include <algorithm>
#include <cstdio>

#include "app/error_reports.h"
#include "recording/audio_interleave.h"
#include "recording/clip_meta.h"
#include "recording/recording_bit_rate.h"
#include "recording/recording_repair.h"
#include "recording/watermark.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

constexpr auto kReceiveWait = 30ms;
constexpr auto kOpenRetry = 1s;
constexpr auto kDroppedFramesReport = 10s;
constexpr std::chrono::seconds kClipSegment{2};
// The fifth failed open in a row gives up; the 30th failed write in a row
// gives the file up.
constexpr int kMostOpenFailures = 4;
constexpr int kMostWriteFailures = 29;

std::optional<std::chrono::seconds> segment_length(RecordingMode mode, std::uint32_t split_minutes) {
  switch (mode) {
    case RecordingMode::Dashcam:
      return std::chrono::minutes(std::max<std::uint32_t>(split_minutes, 1));
    case RecordingMode::Clips:
      return kClipSegment;
    default:
      return std::nullopt;
  }
}

}  // namespace

RecorderRun::RecorderRun(const RecordingConfig& config, const fs::path& folder, MarkerList& markers,
                         RecorderStatus& status, const RecorderEventSink& events, const RecorderLoopParts& parts)
    : user_folder_(folder),
      markers_(markers),
      status_(status),
      events_(events),
      parts_(parts),
      mode_(recording_mode_of(config.mode)),
      segment_length_(segment_length(mode_, config.split_minutes)),
      bitrate_kbps_(config.bitrate_kbps),
      disk_cap_(mode_ == RecordingMode::Dashcam ? disk_cap_bytes(config.disk_cap_mb) : 0),
      output_folder_(mode_ == RecordingMode::Clips ? parts.clip_folder : folder) {
  auto start_source = [&](bool wanted, bool loopback, const char* what) {
    if (!wanted || !parts_.start_audio) return;
    auto source = parts_.start_audio(loopback);
    if (!source) return log(kDiagWarning, std::string(what) + " capture failed: " + source.error());
    sources_.push_back(std::move(*source));
  };
  start_source(config.include_mic, false, "mic");
  start_source(config.include_desktop_audio, true, "desktop-audio");
  if (config.overlay && parts_.make_watermark) paint_watermark_ = parts_.make_watermark(config);
  audio_tracks_ = audio_track_layout(config.separate_audio_tracks, sources_.size());
  report_at_ = now();
  if (mode_ == RecordingMode::Clips) {
    rotation_keep_ = rotation_keep_count(config.clip_seconds, config.buffer_seconds);
    flush_keep_ = flush_keep_count(config.clip_seconds, config.buffer_seconds);
    clips_.emplace(output_folder_, config.clip_seconds, parts_.clip_files);
    if (nimbra::Status made = make_private_folder(output_folder_); !made) {
      // Nothing is written to, or deleted from, a folder others can reach.
      log(kDiagError, "clip folder not used: " + made.error());
      clip_folder_refused_ = "clip folder not used: " + made.error();
    } else {
      clean_clip_buffer_folders(output_folder_, user_folder_, fs::file_time_type::clock::now(),
                                parts_.clip_files.remove);
    }
  }
  repair_unfinished_recordings(user_folder_);
}

RecorderRun::~RecorderRun() = default;

bool RecorderRun::pass(RecorderReceived received) {
  if (received.closed) return false;
  if (received.message) {
    if (std::holds_alternative<RecorderStop>(*received.message)) return false;
    switch (take_frame(std::get<RecorderFrame>(*received.message))) {
      case FrameOutcome::GaveUp:
        return false;
      case FrameOutcome::Reopen:
        return true;
      case FrameOutcome::Done:
        break;
    }
  }
  take_clip_requests();
  report_dropped_frames();
  if (writer_) interleave_audio(sources_, audio_tracks_, *writer_, now());
  place_markers();
  return true;
}

RecorderRun::FrameOutcome RecorderRun::take_frame(RecorderFrame& frame) {
  if (paint_watermark_ && watermark_fits(frame.bgra, frame.width, frame.height)) {
    paint_watermark_(frame.bgra, frame.width, frame.height);
  }
  if (!writer_) {
    // The frame is dropped while a failed open waits for its retry.
    if (retry_at_ && now() < *retry_at_) return FrameOutcome::Done;
    auto stage = enter_stage(status_, RecorderStage::Open);
    auto opened = open_writer(frame.width, frame.height);
    leave_stage(status_, stage);
    if (!opened) {
      log(kDiagWarning, "open failed: " + opened.error());
      if (++open_failures_ > kMostOpenFailures) {
        log(kDiagError, "giving up after " + std::to_string(open_failures_) + " failed opens");
        give_up_ = opened.error();
        return FrameOutcome::GaveUp;
      }
      retry_at_ = now() + kOpenRetry;
      return FrameOutcome::Done;
    }
    writer_ = std::move(*opened);
    // Sound captured before the file opened does not belong in it.
    empty_audio_queues(sources_, now());
    open_failures_ = 0;
    retry_at_.reset();
  }
  auto stage = enter_stage(status_, RecorderStage::Write);
  nimbra::Status written = writer_->write_video(frame.bgra, frame.width, frame.height);
  leave_stage(status_, stage);
  if (written) {
    write_failures_ = 0;
  } else if (++write_failures_ > kMostWriteFailures) {
    log(kDiagWarning, std::to_string(write_failures_) + " writes failed in a row, reopening: " + written.error());
    // The abandoned file is finished as it is dropped, without an event.
    writer_.reset();
    retry_at_ = now() + kOpenRetry;
    write_failures_ = 0;
    return FrameOutcome::Reopen;
  }
  rotate_if_due(frame);
  return FrameOutcome::Done;
}

nimbra::Expected<std::unique_ptr<RecordingWriter>> RecorderRun::open_writer(std::uint32_t width, std::uint32_t height) {
  if (clip_folder_refused_) return nimbra::make_error(*clip_folder_refused_);
  WriterEnvironment environment;
  environment.now = status_.environment.now;
  return parts_.open_writer(output_folder_, mode_, width, height, recording_bit_rate(bitrate_kbps_, width, height),
                            audio_tracks_, environment);
}

// Rotation follows a written frame, so a file whose pictures pause stays
// open past its length until the next one comes.
void RecorderRun::rotate_if_due(const RecorderFrame& frame) {
  if (!segment_length_ || !writer_) return;
  if (std::chrono::duration_cast<std::chrono::seconds>(now() - writer_->started()) < *segment_length_) return;
  auto stage = enter_stage(status_, RecorderStage::Rotate);
  if (auto file = finish_writer(rotation_keep_); file && !file->finished) {
    log(kDiagError, "rotate finalize failed: " + file->finished.error());
  } else if (file) {
    events_(kRecordingFileEvent, recording_saved_payload(*file->finished));
    if (disk_cap_ != 0) apply_disk_cap(user_folder_, disk_cap_, parts_.remove_file);
  }
  // Sound queued meanwhile goes on into the next file.
  auto next = open_writer(frame.width, frame.height);
  if (next) {
    writer_ = std::move(*next);
  } else {
    log(kDiagError, "rotate open failed: " + next.error());
  }
  leave_stage(status_, stage);
}

// Only clips mode has a buffer to save clips from: the other modes let the
// requests go without an event.
void RecorderRun::take_clip_requests() {
  std::vector<std::uint32_t> requests;
  {
    std::lock_guard lock(status_.clip_requests_mutex);
    requests.swap(status_.clip_requests);
  }
  if (mode_ != RecordingMode::Clips || requests.empty()) return;
  auto stage = enter_stage(status_, RecorderStage::ClipFlush);
  // The open segment is finished so that the clips reach up to now; the next
  // frame opens the one after it.
  if (writer_) finish_writer(flush_keep_);
  std::vector<SteadyClock::time_point> taken;
  {
    std::lock_guard lock(markers_.mutex);
    taken.swap(markers_.markers);
  }
  clips_->take_markers(taken);
  for (std::uint32_t seconds : requests) serve_clip_request(seconds);
  leave_stage(status_, stage);
}

void RecorderRun::serve_clip_request(std::uint32_t seconds) {
  std::optional<ClipJoinJob> job = clips_->prepare_clip(seconds);
  if (!job) return events_(kRecordingFileEvent, clip_failed_payload("no buffered footage yet"));
  job->output_folder = user_folder_;
  job->track_names = audio_track_names(audio_tracks_);
  job->events = events_;
  nimbra::Expected<std::thread> started = nimbra::make_error("no clip join in this build");
  if (parts_.join_clip) {
    started = parts_.start_thread("bodycam-clip-join", [join = parts_.join_clip, job = std::move(*job)] { join(job); });
  }
  if (started) return started->detach();
  // The join folder stays until a later start finds it stale.
  std::string line = "bodycam recorder: couldn't start the clip join: " + started.error();
  std::fprintf(stderr, "%s\n", line.c_str());
  log(kDiagError, line);
  events_(kRecordingFileEvent, clip_failed_payload("couldn't start the clip join"));
}

void RecorderRun::report_dropped_frames() {
  SteadyClock::time_point at = now();
  if (at - report_at_ < kDroppedFramesReport) return;
  report_at_ = at;
  std::uint64_t dropped = status_.dropped_frames.exchange(0);
  if (dropped == 0) return;
  log(kDiagWarning, "dropped " + std::to_string(dropped) + " frames in the last 10 s (encoder behind)");
}

void RecorderRun::place_markers() {
  std::vector<SteadyClock::time_point> taken;
  {
    std::lock_guard lock(markers_.mutex);
    taken.swap(markers_.markers);
  }
  // Clips mode keeps them for the clips they may fall into.
  if (mode_ == RecordingMode::Clips) return clips_->take_markers(taken);
  if (!writer_) {
    // They wait for the next file, ahead of any set meanwhile.
    if (taken.empty()) return;
    std::lock_guard lock(markers_.mutex);
    markers_.markers.insert(markers_.markers.begin(), taken.begin(), taken.end());
    return;
  }
  // The names come from the open file: one whose extra tracks could not be
  // added must not claim them.
  std::vector<std::string> track_names = audio_track_names(writer_->audio_tracks());
  if (!tracker_ || tracker_->path != writer_->path()) {
    tracker_ = MarkerTracker{writer_->path(), writer_->started(), {}};
    if (!track_names.empty()) write_clip_meta(tracker_->path, kRecordingKind, {}, track_names);
  }
  if (taken.empty()) return;
  for (SteadyClock::time_point marker : taken) {
    tracker_->times.push_back(std::max(0.0, std::chrono::duration<double>(marker - tracker_->start).count()));
  }
  write_clip_meta(tracker_->path, kRecordingKind, tracker_->times, track_names);
}

std::optional<RecorderRun::FinishedFile> RecorderRun::finish_writer(std::size_t segments_kept) {
  std::unique_ptr<RecordingWriter> finishing = std::move(writer_);
  RecordingSegment segment{finishing->started(), now() - finishing->started()};
  FinishedFile file{finishing->path(), finishing->finish()};
  finishing.reset();
  if (mode_ != RecordingMode::Clips) return file;
  if (file.finished) {
    clips_->keep_segment(*file.finished, segment, segments_kept);
  } else {
    // A segment that did not finish goes, under whichever name it was left.
    parts_.clip_files.remove(file.path);
    parts_.clip_files.remove(part_path(file.path));
  }
  return std::nullopt;
}

void RecorderRun::end() {
  for (const auto& source : sources_) source->stop();
  // The sound captured up to the stop belongs to the file.
  if (writer_) interleave_audio(sources_, audio_tracks_, *writer_, now());
  if (give_up_) events_(kRecordingEndedEvent, recording_ended_payload(*give_up_));
  // Clips mode leaves no footage behind but the clips already saved: the
  // segment being written is finished into the buffer, which is emptied.
  if (clips_) {
    if (writer_) finish_writer(rotation_keep_);
    return clips_->delete_all();
  }
  if (!writer_) return;
  if (auto file = finish_writer()) {
    events_(kRecordingFileEvent, file->finished ? recording_saved_payload(*file->finished)
                                                : recording_failed_payload(file->path, file->finished.error()));
  }
}

RecorderLoop recorder_loop(RecorderLoopParts parts) {
  return [parts = std::move(parts)](RecorderReceiver& receiver, const RecordingConfig& config, const fs::path& folder,
                                    MarkerList& markers, RecorderStatus& status, const RecorderEventSink& events) {
    RecorderRun run(config, folder, markers, status, events, parts);
    // The wait is real time whatever clock the recording reads.
    while (run.pass(receiver.receive_until(std::chrono::steady_clock::now() + kReceiveWait))) {
    }
    run.end();
  };
}

}  // namespace corvane
