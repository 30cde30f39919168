#pragma once

// A scripted writer for the recorder loop's tests: opens, writes and
// finishes fail as the test says, and every call is noted. Unless asked for
// real files, no file is written; the writer's path names one in the folder
// it was opened in.

#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "recording/audio_source.h"
#include "recording/recorder_status.h"
#include "recording/recording_writer.h"
#include "recording/segment_index.h"

namespace corvane {

using LogLine = std::pair<unsigned, std::string>;

// A recording's clock that reads `clock`, and its log lines collected.
inline RecorderEnvironment fake_environment(const SteadyClock::time_point& clock, std::vector<LogLine>& lines) {
  RecorderEnvironment environment;
  environment.now = [&clock] { return clock; };
  environment.log = [&lines](unsigned level, const std::string& text) { lines.emplace_back(level, text); };
  return environment;
}

// What one writer was given, and how it ended.
struct FakeFile {
  std::filesystem::path path;
  SteadyClock::time_point started;
  int audio_tracks = 0;
  int frames = 0;
  std::vector<SteadyClock::time_point> captures;
  SteadyClock::time_point pictures_end{};
  std::vector<std::int16_t> mix;
  std::vector<std::int16_t> extra[2];
  bool finished = false;
  // Dropped without finish: its file was given up.
  bool dropped_unfinished = false;
};

// One call of the opener, failed ones too.
struct FakeOpen {
  std::filesystem::path folder;
  RecordingMode mode;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bit_rate = 0;
  int audio_tracks = 0;
  SteadyClock::time_point at;
};

// An indexer for segments the fake writers stand for: each gets an index
// with nothing in it.
inline nimbra::Expected<std::shared_ptr<const SegmentIndex>> fake_segment_index(const std::filesystem::path&,
                                                                                std::chrono::microseconds) {
  return std::shared_ptr<const SegmentIndex>(std::make_shared<SegmentIndex>());
}

class FakeWriters {
 public:
  // Errors of the coming opens, in order; once used up, opens succeed.
  std::deque<std::string> open_errors;
  // While set, every write fails with it.
  std::optional<std::string> write_error;
  // While set, finishing fails with it.
  std::optional<std::string> finish_error;
  // When set, a writer has this many audio tracks whatever it was asked.
  std::optional<int> tracks_given;
  // When set, each open makes its file (a few bytes), so that deletes and
  // links find it.
  bool make_files = false;

  std::vector<FakeOpen> opens;
  std::vector<std::shared_ptr<FakeFile>> files;

  WriterOpener opener() {
    return [this](const std::filesystem::path& folder, RecordingMode mode, std::uint32_t width, std::uint32_t height,
                  std::uint32_t bit_rate, int audio_tracks,
                  const WriterEnvironment& environment) -> nimbra::Expected<std::unique_ptr<RecordingWriter>> {
      opens.push_back({folder, mode, width, height, bit_rate, audio_tracks, environment.now()});
      if (!open_errors.empty()) {
        std::string error = open_errors.front();
        open_errors.pop_front();
        return nimbra::make_error(error);
      }
      auto file = std::make_shared<FakeFile>();
      file->path = folder / ("bodycam-fake-" + std::to_string(files.size()) + ".mp4");
      file->started = environment.now();
      file->audio_tracks = tracks_given.value_or(audio_tracks);
      if (make_files) std::ofstream(file->path) << file->path.filename().string();
      files.push_back(file);
      return std::unique_ptr<RecordingWriter>(std::make_unique<Writer>(*this, file));
    };
  }

 private:
  class Writer final : public RecordingWriter {
   public:
    Writer(FakeWriters& writers, std::shared_ptr<FakeFile> file) : writers_(writers), file_(std::move(file)) {}
    ~Writer() override {
      if (!file_->finished) file_->dropped_unfinished = true;
    }
    nimbra::Status write_video(std::span<const std::uint8_t>, std::uint32_t, std::uint32_t,
                               SteadyClock::time_point captured_at) override {
      if (writers_.write_error) return nimbra::make_error(*writers_.write_error);
      // The first picture's capture is the file's start, as in Mp4Writer.
      if (file_->frames == 0) file_->started = captured_at;
      ++file_->frames;
      file_->captures.push_back(captured_at);
      return {};
    }
    void write_audio(std::span<const std::int16_t> samples) override {
      file_->mix.insert(file_->mix.end(), samples.begin(), samples.end());
    }
    void write_track_audio(std::size_t extra_track, std::span<const std::int16_t> samples) override {
      std::vector<std::int16_t>& track = file_->extra[extra_track];
      track.insert(track.end(), samples.begin(), samples.end());
    }
    nimbra::Expected<std::filesystem::path> finish(SteadyClock::time_point pictures_end) override {
      file_->finished = true;
      file_->pictures_end = pictures_end;
      if (writers_.finish_error) return nimbra::make_error(*writers_.finish_error);
      return file_->path;
    }
    const std::filesystem::path& path() const override { return file_->path; }
    SteadyClock::time_point started() const override { return file_->started; }
    int audio_tracks() const override { return file_->audio_tracks; }

   private:
    FakeWriters& writers_;
    std::shared_ptr<FakeFile> file_;
  };
};

// An audio source whose queue the test fills.
class FakeAudioSource final : public AudioSource {
 public:
  explicit FakeAudioSource(bool& stopped) : stopped_(stopped) {}
  AudioQueue& queue() override { return queue_; }
  void stop() override { stopped_ = true; }

  void append(const std::vector<std::int16_t>& samples) {
    std::lock_guard lock(queue_.mutex);
    queue_.samples.insert(queue_.samples.end(), samples.begin(), samples.end());
  }
  // Sound of a device whose frame 0 was captured at `origin`.
  void deliver(SteadyClock::time_point origin, const std::vector<std::int16_t>& samples) {
    std::lock_guard lock(queue_.mutex);
    queue_.samples.insert(queue_.samples.end(), samples.begin(), samples.end());
    queue_.origin = origin;
    queue_.opening = false;
  }
  // As while its device opens.
  void open_slowly() {
    std::lock_guard lock(queue_.mutex);
    queue_.opening = true;
  }
  std::size_t queued() {
    std::lock_guard lock(queue_.mutex);
    return queue_.samples.size();
  }

 private:
  AudioQueue queue_;
  bool& stopped_;
};

}  // namespace corvane
