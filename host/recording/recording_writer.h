#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

#include "nimbra/result.h"
#include "recording/mp4_writer.h"

namespace corvane {

// The file the recorder loop writes into, as Mp4Writer does (see there).
// Dropping an unfinished one finishes it and ignores the result.
class RecordingWriter {
 public:
  virtual ~RecordingWriter() = default;

  virtual nimbra::Status write_video(std::span<const std::uint8_t> bgra, std::uint32_t width, std::uint32_t height,
                                     SteadyClock::time_point captured_at) = 0;
  virtual void write_audio(std::span<const std::int16_t> samples) = 0;
  virtual void write_track_audio(std::size_t extra_track, std::span<const std::int16_t> samples) = 0;
  // The last picture lasts until `pictures_end`.
  virtual nimbra::Expected<std::filesystem::path> finish(SteadyClock::time_point pictures_end) = 0;

  // The file's final name.
  virtual const std::filesystem::path& path() const = 0;
  virtual SteadyClock::time_point started() const = 0;
  // The audio tracks the file has, the mix included.
  virtual int audio_tracks() const = 0;
};

// Opens a writer: (folder, mode, width, height, bit rate, audio tracks, the
// writer's clock and encoder back-off), as Mp4Writer::open takes them.
using WriterOpener = std::function<nimbra::Expected<std::unique_ptr<RecordingWriter>>(
    const std::filesystem::path& folder, RecordingMode mode, std::uint32_t width, std::uint32_t height,
    std::uint32_t bit_rate, int audio_tracks, const WriterEnvironment& environment)>;

// The real writer: an MP4 file through Mp4Writer.
nimbra::Expected<std::unique_ptr<RecordingWriter>> open_mp4_writer(const std::filesystem::path& folder,
                                                                   RecordingMode mode, std::uint32_t width,
                                                                   std::uint32_t height, std::uint32_t bit_rate,
                                                                   int audio_tracks,
                                                                   const WriterEnvironment& environment);

}  // namespace corvane
