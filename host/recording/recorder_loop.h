#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/named_thread.h"
#include "recording/audio_source.h"
#include "recording/clip_buffer.h"
#include "recording/recorder_channel.h"
#include "recording/recorder_events.h"
#include "recording/recorder_status.h"
#include "recording/recorder_thread.h"
#include "recording/recording_config.h"
#include "recording/recording_disk_cap.h"
#include "recording/recording_files.h"
#include "recording/recording_writer.h"

namespace corvane {

// Paints the watermark into one BGRA picture in place.
using WatermarkPainter = std::function<void(std::span<std::uint8_t> bgra, std::uint32_t width, std::uint32_t height)>;
// Makes a recording's painter from its config's texts, once at its start.
using WatermarkMaker = std::function<WatermarkPainter(const RecordingConfig& config)>;

// What the loop works with besides its inputs. Without a starter no source
// starts and the files have no sound; the recorder's commands give
// spawn_audio_capture (audio_capture.h). Without a maker nothing is
// painted; the recorder's commands give watermark_maker (watermark.h).
struct RecorderLoopParts {
  WriterOpener open_writer = open_mp4_writer;
  AudioSourceStarter start_audio;
  WatermarkMaker make_watermark;
  // Deletes the recordings the disk cap lets go.
  OwnFileRemover remove_recording = remove_own_file;
  // Where clips mode writes its segments, and how it deletes and links them.
  std::filesystem::path clip_folder = clip_buffer_folder();
  ClipFiles clip_files;
  // Reads what a saved clip's join needs of each segment as it is finished.
  SegmentIndexer index_segment = read_segment_index;
  // Joins a saved clip on its own thread; the recorder's commands give
  // clip_join_thread (clip_join.h). Without one, every clip request fails as
  // a join that cannot start.
  ClipJoin join_clip;
  ThreadStarter start_thread = start_named_thread;
};

// One recording's loop, a pass at a time: the thread's loop below feeds it
// what each receive finds; the tests feed it directly. Every time it reads
// comes from the status's clock, which its writers are given too.
class RecorderRun {
 public:
  // The set-up: the derived settings, the audio sources, the watermark, the
  // clip buffer's leftovers swept (in every mode, from a private buffer
  // folder), and the repair of what an earlier run left unfinished in the
  // user folder.
  RecorderRun(const RecordingConfig& config, const std::filesystem::path& folder, MarkerList& markers,
              RecorderStatus& status, const RecorderEventSink& events, const RecorderLoopParts& parts);
  RecorderRun(const RecorderRun&) = delete;
  RecorderRun& operator=(const RecorderRun&) = delete;
  ~RecorderRun();

  // One pass over what a receive found (a frame, Stop, nothing within the
  // wait, or the closed channel). False once the loop is to be left: Stop,
  // the closed channel, or giving up on opening a file.
  bool pass(RecorderReceived received);
  // After the last pass: the open file takes no more pictures, and waits
  // for its sound like a rotated one.
  void close_pictures();
  // Moves the sound that has come into the files waiting for theirs, and
  // finishes those it completes; true while any still waits.
  bool take_sound();
  // After the last pass: stops the audio, tells of giving up, and finishes
  // every file with its event, silence where its sound did not come.
  void end();

 private:
  // Done: the frame was written or dropped; Reopen: its file was given up;
  // GaveUp: no file could be opened.
  enum class FrameOutcome { Done, Reopen, GaveUp };
  // The file markers are being written for, with the times so far.
  struct MarkerTracker {
    std::filesystem::path path;
    SteadyClock::time_point start;
    std::vector<double> times;
  };

  SteadyClock::time_point now() const { return status_.environment.now(); }
  void log(unsigned level, const std::string& text) const { status_.environment.log(level, text); }

  FrameOutcome take_frame(RecorderFrame& frame);
  // True while the first file is to wait for the sound: at most 1 s from
  // the start, pictures taken before every source's first sound are dropped,
  // so that a file does not begin with the silence of a device opening.
  bool waits_for_first_sound(SteadyClock::time_point captured_at);
  nimbra::Expected<std::unique_ptr<RecordingWriter>> open_writer(std::uint32_t width, std::uint32_t height);
  bool rotation_due(SteadyClock::time_point captured_at) const;
  // Closes the open file where the picture taken at `captured_at` begins the
  // next, and opens that one; false when it cannot be opened.
  bool rotate(const RecorderFrame& frame, SteadyClock::time_point captured_at);
  void take_clip_requests();
  void serve_clip_request(std::uint32_t seconds);
  void report_dropped_frames();
  void place_markers();
  // Why a file was closed: its length was reached, a clip was asked for, or
  // the recording ends.
  enum class CloseReason { Rotate, Flush, End };
  // A file whose pictures are done and whose sound is still to come, up to
  // where its pictures end.
  struct ClosingFile {
    std::unique_ptr<RecordingWriter> writer;
    CloseReason reason;
    SteadyClock::time_point ends_at;
    std::size_t sound_left = 0;
    // Silence stands for what has not come by then.
    SteadyClock::time_point sound_wait_ends;
    // Where its sound begins and the values written of it so far.
    SteadyClock::time_point sound_start;
    std::size_t sound_written = 0;
  };
  // A clip request, served once the files closed before it are finished.
  struct WaitingClip {
    std::uint32_t seconds;
    std::uint64_t files_before;
  };
  void took_picture(SteadyClock::time_point captured_at);
  // Where the open file's sound begins, once the closing files have theirs
  // or as it is closed: where the last file's sound ended, when its first
  // picture comes within an AAC frame of that, so that the sound runs on
  // from file to file; else at its first picture.
  void resolve_sound_start();
  // The open file's sound from where it stands up to `until`.
  std::size_t sound_still_due(SteadyClock::time_point until) const;
  // The open writer stops taking pictures, its last lasting until `ends_at`
  // (or its own capture, if later), and waits for its sound.
  void close_writer(CloseReason reason, SteadyClock::time_point ends_at);
  SteadyClock::time_point newest_picture_end() const;
  // Moves the sound into the closing files, finishing each once it has all
  // of it or, when `no_more` or after a wait, silence for the rest; then
  // into the open file.
  void move_sound(bool no_more);
  void finish_closed(ClosingFile& file);
  void serve_waiting_clips();

  const std::filesystem::path user_folder_;
  MarkerList& markers_;
  RecorderStatus& status_;
  const RecorderEventSink& events_;
  const RecorderLoopParts& parts_;

  RecordingMode mode_;
  std::optional<std::chrono::seconds> segment_length_;
  std::uint32_t bitrate_kbps_;
  std::uint64_t disk_cap_;
  std::filesystem::path output_folder_;
  std::vector<std::unique_ptr<AudioSource>> sources_;
  int audio_tracks_ = 0;
  WatermarkPainter paint_watermark_;
  std::size_t rotation_keep_ = 0;
  std::size_t flush_keep_ = 0;
  std::optional<ClipBufferRun> clips_;
  // Why clips mode's folder is not used; every open then fails with it.
  std::optional<std::string> clip_folder_refused_;

  std::unique_ptr<RecordingWriter> writer_;
  // The open file's pictures: whether it has any and the newest one's
  // capture; its sound values written so far.
  bool has_pictures_ = false;
  SteadyClock::time_point last_captured_{};
  // How long the newest picture lasts: the step before it.
  SteadyClock::duration last_step_{};
  std::size_t sound_written_ = 0;
  // The open file's first picture, until its sound's start is resolved;
  // then where its sound begins.
  std::optional<SteadyClock::time_point> sound_starts_at_;
  SteadyClock::time_point sound_start_{};
  // Where the last closed file's sound ends, while the queues run on from it.
  std::optional<SteadyClock::time_point> sound_ended_;
  std::deque<ClosingFile> closing_;
  std::uint64_t files_closed_ = 0;
  std::uint64_t files_finished_ = 0;
  std::vector<WaitingClip> waiting_clips_;
  std::optional<SteadyClock::time_point> first_sound_wait_ends_;
  int open_failures_ = 0;
  std::optional<SteadyClock::time_point> retry_at_;
  int write_failures_ = 0;
  std::optional<std::string> give_up_;
  SteadyClock::time_point report_at_;
  std::optional<MarkerTracker> tracker_;
};

// The loop one recording's thread runs until Stop, the closed channel or
// giving up: each receive waits at most 30 ms, so that clip requests,
// markers and sound move on while no pictures come.
RecorderLoop recorder_loop(RecorderLoopParts parts = {});

}  // namespace corvane
