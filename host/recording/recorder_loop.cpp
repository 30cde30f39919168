#include "recording/recorder_loop.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "app/error_reports.h"
#include "recording/audio_interleave.h"
#include "recording/clip_meta.h"
#include "recording/disk_full.h"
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
// The stereo values of one AAC frame, and how long it plays.
constexpr std::size_t kAacFrameValues = 1024 * 2;
constexpr auto kAacFrame = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::microseconds(21'333));
// How long the first file waits for the sound to begin.
constexpr auto kFirstSoundWait = 1s;
// A file's first picture lasts a frame at 30 per second (VideoSampleClock);
// so, at most, does a file's last.
constexpr auto kFirstPictureLasts = std::chrono::duration_cast<SteadyClock::duration>(1s) / 30;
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
    clips_.emplace(output_folder_, config.clip_seconds, config.buffer_seconds, parts_.clip_files);
    if (nimbra::Status made = make_private_folder(output_folder_); !made) {
      // Nothing is written to, or deleted from, a folder others can reach.
      log(kDiagError, "clip folder not used: " + made.error());
      clip_folder_refused_ = "clip folder not used: " + made.error();
    } else {
      clean_clip_buffer_folders(output_folder_, user_folder_, fs::file_time_type::clock::now(),
                                parts_.clip_files.remove);
    }
  } else if (std::error_code ignored;
             fs::is_directory(parts_.clip_folder, ignored) && make_private_folder(parts_.clip_folder)) {
    // What a clips-mode recording that was killed left in its buffer goes
    // whatever the mode.
    clean_clip_buffer_folders(parts_.clip_folder, user_folder_, fs::file_time_type::clock::now(),
                              parts_.clip_files.remove);
  }
  repair_unfinished_recordings(user_folder_);
  if (!sources_.empty()) first_sound_wait_ends_ = now() + kFirstSoundWait;
}

bool RecorderRun::waits_for_first_sound(SteadyClock::time_point captured_at) {
  if (!first_sound_wait_ends_) return false;
  if (now() < *first_sound_wait_ends_ && before_first_sound(sources_, captured_at)) return true;
  first_sound_wait_ends_.reset();
  return false;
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
  take_sound();
  place_markers();
  return true;
}

void RecorderRun::took_picture(SteadyClock::time_point captured_at) {
  if (!has_pictures_) {
    has_pictures_ = true;
    // Its sound begins with its first picture, or runs on (resolve_sound_start).
    sound_starts_at_ = writer_->started();
    sound_start_ = writer_->started();
    sound_written_ = 0;
    last_step_ = kFirstPictureLasts;
  } else {
    last_step_ = std::max(captured_at - last_captured_, SteadyClock::duration::zero());
  }
  last_captured_ = std::max(last_captured_, captured_at);
}

void RecorderRun::resolve_sound_start() {
  if (!sound_starts_at_) return;
  SteadyClock::duration apart = *sound_starts_at_ - sound_ended_.value_or(*sound_starts_at_ - 2 * kAacFrame);
  if (sound_ended_ && std::chrono::abs(apart) <= kAacFrame) {
    sound_start_ = *sound_ended_;
  } else {
    sound_start_ = *sound_starts_at_;
  }
  sound_starts_at_.reset();
}

std::size_t RecorderRun::sound_still_due(SteadyClock::time_point until) const {
  if (!has_pictures_ || sources_.empty() || writer_->audio_tracks() == 0) return 0;
  auto span = std::chrono::duration_cast<std::chrono::nanoseconds>(until - sound_start_).count();
  auto due = static_cast<std::size_t>((std::max<std::int64_t>(span, 0) * 48 + 500'000) / 1'000'000) * 2;
  return due > sound_written_ ? due - sound_written_ : 0;
}

void RecorderRun::close_writer(CloseReason reason, SteadyClock::time_point ends_at) {
  ends_at = std::max(ends_at, last_captured_);
  resolve_sound_start();
  std::size_t due = sound_still_due(ends_at);
  // The sound is made whole AAC frames, to the nearest: a part frame would be
  // padded with silence that a joined clip's sound would carry at each join.
  // The next file's sound runs on from its end.
  if (due > 0) {
    std::size_t total = sound_written_ + due;
    std::size_t whole = (total + kAacFrameValues / 2) / kAacFrameValues * kAacFrameValues;
    std::size_t at_least = (sound_written_ + kAacFrameValues - 1) / kAacFrameValues * kAacFrameValues;
    due = std::max(whole, at_least) - sound_written_;
    sound_ended_ = sound_start_ + audio_duration(sound_written_ + due);
  }
  closing_.push_back({std::move(writer_), reason, ends_at, due, now() + kLateSoundWait, sound_start_, sound_written_});
  ++files_closed_;
  has_pictures_ = false;
}

bool RecorderRun::take_sound() {
  move_sound(false);
  serve_waiting_clips();
  return !closing_.empty();
}

void RecorderRun::move_sound(bool no_more) {
  while (!closing_.empty()) {
    ClosingFile& file = closing_.front();
    if (file.sound_left > 0) {
      std::size_t went = interleave_audio(sources_, audio_tracks_, *file.writer,
                                          file.sound_start + audio_duration(file.sound_written), now(), file.sound_left);
      file.sound_left -= went;
      file.sound_written += went;
    }
    bool waited_enough = no_more || now() >= file.sound_wait_ends || audio_sources_drained(sources_);
    if (file.sound_left > 0 && !waited_enough) return;
    if (file.sound_left > 0) {
      // The queues lag behind the silence: the next file is placed anew.
      sound_ended_.reset();
      write_audio_silence(sources_.size(), audio_tracks_, *file.writer, file.sound_left);
    }
    finish_closed(file);
    closing_.pop_front();
    ++files_finished_;
  }
  if (!writer_ || !has_pictures_) return;
  resolve_sound_start();
  // The open file's sound goes as far as its newest picture.
  std::size_t due = sound_still_due(last_captured_);
  if (due > 0) {
    sound_written_ +=
        interleave_audio(sources_, audio_tracks_, *writer_, sound_start_ + audio_duration(sound_written_), now(), due);
  }
}

RecorderRun::FrameOutcome RecorderRun::take_frame(RecorderFrame& frame) {
  if (paint_watermark_ && watermark_fits(frame.bgra, frame.width, frame.height)) {
    paint_watermark_(frame.bgra, frame.width, frame.height);
  }
  SteadyClock::time_point captured_at = frame.captured_at.value_or(now());
  if (!writer_) {
    // The frame is dropped while a failed open waits for its retry, and
    // while the recording's sound has not begun.
    if (retry_at_ && now() < *retry_at_) return FrameOutcome::Done;
    if (waits_for_first_sound(captured_at)) return FrameOutcome::Done;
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
    has_pictures_ = false;
    open_failures_ = 0;
    retry_at_.reset();
  }
  if (rotation_due(captured_at) && !rotate(frame, captured_at)) return FrameOutcome::Done;
  auto stage = enter_stage(status_, RecorderStage::Write);
  nimbra::Status written = writer_->write_video(frame.bgra, frame.width, frame.height, captured_at);
  leave_stage(status_, stage);
  if (written) {
    write_failures_ = 0;
    took_picture(captured_at);
  } else if (++write_failures_ > kMostWriteFailures) {
    log(kDiagWarning, std::to_string(write_failures_) + " writes failed in a row, reopening: " + written.error());
    // The abandoned file is finished as it is dropped, without an event.
    writer_.reset();
    has_pictures_ = false;
    sound_starts_at_.reset();
    sound_ended_.reset();
    retry_at_ = now() + kOpenRetry;
    write_failures_ = 0;
    return FrameOutcome::Reopen;
  }
  return FrameOutcome::Done;
}

nimbra::Expected<std::unique_ptr<RecordingWriter>> RecorderRun::open_writer(std::uint32_t width, std::uint32_t height) {
  if (clip_folder_refused_) return nimbra::make_error(*clip_folder_refused_);
  WriterEnvironment environment;
  environment.now = status_.environment.now;
  return parts_.open_writer(output_folder_, mode_, width, height, recording_bit_rate(bitrate_kbps_, width, height),
                            audio_tracks_, environment);
}

// A file's length counts in capture time from its first picture; the
// first picture taken past it begins the next file, and the file ends where
// it was taken. A file whose pictures pause thus stays open past its length
// until the next one comes, its last picture lasting the pause.
bool RecorderRun::rotation_due(SteadyClock::time_point captured_at) const {
  if (!segment_length_ || !writer_ || !has_pictures_) return false;
  return std::chrono::duration_cast<std::chrono::seconds>(captured_at - writer_->started()) >= *segment_length_;
}

bool RecorderRun::rotate(const RecorderFrame& frame, SteadyClock::time_point captured_at) {
  auto stage = enter_stage(status_, RecorderStage::Rotate);
  close_writer(CloseReason::Rotate, captured_at);
  move_sound(false);
  auto next = open_writer(frame.width, frame.height);
  if (next) {
    writer_ = std::move(*next);
  } else {
    log(kDiagError, "rotate open failed: " + next.error());
  }
  leave_stage(status_, stage);
  return writer_ != nullptr;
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
  // The open segment is closed so that the clips reach up to its newest
  // picture: the pictures still on their way, taken meanwhile, open the one
  // after it. The clips are served once it and the segments before it are
  // finished with their sound.
  if (writer_ && has_pictures_) close_writer(CloseReason::Flush, newest_picture_end());
  for (std::uint32_t seconds : requests) waiting_clips_.push_back({seconds, files_closed_});
  serve_waiting_clips();
}

void RecorderRun::serve_waiting_clips() {
  if (waiting_clips_.empty() || waiting_clips_.front().files_before > files_finished_) return;
  auto stage = enter_stage(status_, RecorderStage::ClipFlush);
  std::vector<SteadyClock::time_point> taken;
  {
    std::lock_guard lock(markers_.mutex);
    taken.swap(markers_.markers);
  }
  clips_->take_markers(taken);
  while (!waiting_clips_.empty() && waiting_clips_.front().files_before <= files_finished_) {
    serve_clip_request(waiting_clips_.front().seconds);
    waiting_clips_.erase(waiting_clips_.begin());
  }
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

void RecorderRun::finish_closed(ClosingFile& file) {
  std::filesystem::path path = file.writer->path();
  RecordingSegment segment{file.writer->started(), file.ends_at - file.writer->started(), nullptr};
  nimbra::Expected<std::filesystem::path> finished = file.writer->finish(file.ends_at);
  file.writer.reset();
  if (mode_ == RecordingMode::Clips) {
    if (finished) {
      auto index =
          parts_.index_segment(*finished, std::chrono::duration_cast<std::chrono::microseconds>(segment.duration));
      if (index) segment.index = std::move(*index);
      if (!index) log(kDiagWarning, "clip segment left out: " + index.error());
    }
    if (segment.index) {
      clips_->keep_segment(*finished, segment, file.reason == CloseReason::Flush ? flush_keep_ : rotation_keep_);
    } else {
      // A segment that did not finish, or that cannot be read back, goes,
      // under whichever name it was left.
      parts_.clip_files.remove(path);
      parts_.clip_files.remove(part_path(path));
    }
    return;
  }
  if (file.reason == CloseReason::End) {
    events_(kRecordingFileEvent,
            finished ? recording_saved_payload(*finished) : recording_failed_payload(path, finished.error()));
  } else if (!finished) {
    log(kDiagError, "rotate finalize failed: " + finished.error());
  } else {
    events_(kRecordingFileEvent, recording_saved_payload(*finished));
    if (disk_cap_ != 0) apply_disk_cap(user_folder_, disk_cap_, parts_.remove_recording);
  }
}

// The last file ends with its newest picture, as a flushed segment does.
void RecorderRun::close_pictures() {
  if (writer_) close_writer(CloseReason::End, newest_picture_end());
}

// The newest picture lasts as long as the step before it, a frame at most:
// a step that a busy machine stretched would reach past the next picture,
// which opens the next file, and overlap it.
SteadyClock::time_point RecorderRun::newest_picture_end() const {
  return last_captured_ + std::min(last_step_, kFirstPictureLasts);
}

void RecorderRun::end() {
  close_pictures();
  for (const auto& source : sources_) source->stop();
  if (give_up_)
    events_(kRecordingEndedEvent, recording_ended_payload(*give_up_, disk_full_at(output_folder_, *give_up_)));
  // The sound captured up to the stop belongs to the files.
  move_sound(true);
  serve_waiting_clips();
  // Clips mode leaves no footage behind but the clips already saved.
  if (clips_) clips_->delete_all();
}

RecorderLoop recorder_loop(RecorderLoopParts parts) {
  return [parts = std::move(parts)](RecorderReceiver& receiver, const RecordingConfig& config, const fs::path& folder,
                                    MarkerList& markers, RecorderStatus& status, const RecorderEventSink& events) {
    RecorderRun run(config, folder, markers, status, events, parts);
    // The wait is real time whatever clock the recording reads.
    while (run.pass(receiver.receive_until(std::chrono::steady_clock::now() + kReceiveWait))) {
    }
    // The last files wait for their sound as long as a rotated one would.
    run.close_pictures();
    auto until = std::chrono::steady_clock::now() + kLateSoundWait;
    while (run.take_sound() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(kReceiveWait);
    }
    run.end();
  };
}

}  // namespace corvane
