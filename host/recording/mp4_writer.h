#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>

#include "nimbra/result.h"
#include "recording/encoder_backoff.h"
#include "recording/recording_config.h"

namespace corvane {

// What a writer takes from its surroundings: the clock for sample times and
// the back-off, and the back-off shared with the other writers.
struct WriterEnvironment {
  std::function<SteadyClock::time_point()> now = [] { return SteadyClock::now(); };
  EncoderBackoff* backoff = &EncoderBackoff::process();
};

// True while a writer of this process has `part` open.
bool is_live_part(const std::filesystem::path& part);

// Holds `part` in this process's set of live parts while it lives, for a
// file written outside a writer (a saved clip's join).
class LivePartHold {
 public:
  explicit LivePartHold(const std::filesystem::path& part);
  LivePartHold(const LivePartHold&) = delete;
  LivePartHold& operator=(const LivePartHold&) = delete;
  ~LivePartHold();

 private:
  std::optional<std::tuple<dev_t, ino_t, std::string>> key_;
};

// One MP4 file being written: an H.264 video stream and zero, one or three
// AAC audio tracks (the mix, then one per source). The file is written under
// its final name with ".part" appended and gets its final name when it is
// finished, so that listings of "*.mp4" only ever see complete files. It is
// a fragmented MP4 of fragments of at most a second, so that a file cut off
// by a crash keeps all but its last second (see recording_repair.h).
// A writer is used by one thread at a time.
class Mp4Writer {
 public:
  // Starts "bodycam-clipbuf-" + stamp + ".mp4" (mode clips) or "bodycam-" +
  // stamp + ".mp4" in `folder` for width × height pictures at `bit_rate` bits
  // per second. Audio that cannot be set up is left out with a warning. A
  // failed open leaves no file behind.
  static nimbra::Expected<Mp4Writer> open(const std::filesystem::path& folder, RecordingMode kind, std::uint32_t width,
                                          std::uint32_t height, std::uint32_t bit_rate, int audio_tracks,
                                          WriterEnvironment environment = {});

  Mp4Writer(Mp4Writer&& other) noexcept;
  Mp4Writer& operator=(Mp4Writer&& other) noexcept;
  // An unfinished file is finished; the result is ignored.
  ~Mp4Writer();

  // Encodes one BGRA picture (tightly packed rows, top first) stamped with
  // the time from the file's start to its capture. The first picture's
  // capture is the file's start.
  nimbra::Status write_video(std::span<const std::uint8_t> bgra, std::uint32_t width, std::uint32_t height,
                             SteadyClock::time_point captured_at);
  // Adds samples (interleaved stereo, 16-bit, 48 kHz) to the mix track, or to
  // one extra track (0: the microphone, 1: desktop audio). Audio failures are
  // dropped, and so are samples for a track the file does not have.
  void write_audio(std::span<const std::int16_t> samples);
  void write_track_audio(std::size_t extra_track, std::span<const std::int16_t> samples);

  // Writes out the encoders and the file's index and gives the file its final
  // name; answers the final path. On failure the file keeps its ".part" name.
  // With `pictures_end`, the last picture lasts until then; else as long as
  // the step before it.
  nimbra::Expected<std::filesystem::path> finish(std::optional<SteadyClock::time_point> pictures_end = std::nullopt);

  // The file's final name.
  const std::filesystem::path& path() const { return path_; }
  // The first picture's capture; the open's time before it.
  SteadyClock::time_point started() const;
  bool hardware() const;
  // The audio tracks the file has, the mix included.
  int audio_tracks() const;

 private:
  struct File;
  Mp4Writer(std::filesystem::path path, std::unique_ptr<File> file);

  std::filesystem::path path_;
  std::unique_ptr<File> file_;
};

}  // namespace corvane
