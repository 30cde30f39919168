#pragma once

#include <chrono>
#include <cstdint>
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
  FileRemover remove_file = corvane::remove_file;
  // Where clips mode writes its segments, and how it deletes and links them.
  std::filesystem::path clip_folder = clip_buffer_folder();
  ClipFiles clip_files;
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
  // The set-up: the derived settings, the audio sources, the watermark, and
  // the repair of what an earlier run left unfinished in the user folder.
  RecorderRun(const RecordingConfig& config, const std::filesystem::path& folder, MarkerList& markers,
              RecorderStatus& status, const RecorderEventSink& events, const RecorderLoopParts& parts);
  RecorderRun(const RecorderRun&) = delete;
  RecorderRun& operator=(const RecorderRun&) = delete;
  ~RecorderRun();

  // One pass over what a receive found (a frame, Stop, nothing within the
  // wait, or the closed channel). False once the loop is to be left: Stop,
  // the closed channel, or giving up on opening a file.
  bool pass(RecorderReceived received);
  // After the last pass: stops the audio, tells of giving up, and finishes
  // the open file with its event.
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
  nimbra::Expected<std::unique_ptr<RecordingWriter>> open_writer(std::uint32_t width, std::uint32_t height);
  void rotate_if_due(const RecorderFrame& frame);
  void take_clip_requests();
  void serve_clip_request(std::uint32_t seconds);
  void report_dropped_frames();
  void place_markers();
  // What finishing a file answered, for the file of that path.
  struct FinishedFile {
    std::filesystem::path path;
    nimbra::Expected<std::filesystem::path> finished;
  };
  // Takes the open writer and finishes it. Clips mode answers none: its
  // segment is buffered, and the buffer pruned to `segments_kept`, or deleted
  // when finishing failed.
  std::optional<FinishedFile> finish_writer(std::size_t segments_kept = 0);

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
