#include "recording/mp4_writer.h"

#include <sys/stat.h>

#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "app/error_reports.h"
#include "recording/aac_track.h"
#include "recording/h264_stream.h"
#include "recording/recorder_log.h"
#include "recording/recording_files.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

namespace corvane {

namespace fs = std::filesystem;

namespace {

std::string size_text(std::uint32_t width, std::uint32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// The file is fragmented: after the header, every keyframe starts a fragment
// that carries its own index and goes to disk as soon as the next keyframe
// is written. The video stream places its keyframes by time (h264_stream.h),
// so that a file cut off by a crash keeps every whole fragment, all but its
// last second at any frame rate, and finishing only adds the index of the
// fragments at the end.
nimbra::Status write_fragmented_header(AVFormatContext* format) {
  format->flags |= AVFMT_FLAG_FLUSH_PACKETS;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
  int code = avformat_write_header(format, &options);
  av_dict_free(&options);
  if (code < 0) return av_step_error("avformat_write_header", code);
  return {};
}

// The ".part" files this process's writers have open, which a repair of
// unfinished recordings must leave alone. A file is known by its folder's
// device and inode and its name, so that every spelling of the folder (a
// link, ".", "..", a second mount) finds it; the file itself need not exist
// yet when its writer registers it.
class LiveParts {
 public:
  using Key = std::tuple<dev_t, ino_t, std::string>;

  static LiveParts& process() {
    static LiveParts parts;
    return parts;
  }
  static std::optional<Key> key_of(const fs::path& part) {
    struct stat folder;
    fs::path parent = part.parent_path().empty() ? fs::path(".") : part.parent_path();
    if (::stat(parent.c_str(), &folder) != 0) return std::nullopt;
    return Key{folder.st_dev, folder.st_ino, part.filename().string()};
  }
  void add(const Key& key) {
    std::lock_guard lock(mutex_);
    parts_.insert(key);
  }
  void remove(const Key& key) {
    std::lock_guard lock(mutex_);
    parts_.erase(key);
  }
  bool has(const fs::path& part) const {
    auto key = key_of(part);
    std::lock_guard lock(mutex_);
    return key && parts_.contains(*key);
  }

 private:
  mutable std::mutex mutex_;
  std::set<Key> parts_;
};

}  // namespace

bool is_live_part(const fs::path& part) { return LiveParts::process().has(part); }

LivePartHold::LivePartHold(const fs::path& part) : key_(LiveParts::key_of(part)) {
  if (key_) LiveParts::process().add(*key_);
}

LivePartHold::~LivePartHold() {
  if (key_) LiveParts::process().remove(*key_);
}

struct Mp4Writer::File {
  std::unique_ptr<AVFormatContext, FormatFree> format;
  std::optional<H264Stream> video;
  // The mix first, then the extra tracks in source order.
  std::vector<AacTrack> audio;
  fs::path part;
  std::optional<LivePartHold> live;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool hardware = false;
  WriterEnvironment environment;
  SteadyClock::time_point started;
  VideoSampleClock clock{SteadyClock::time_point()};
  std::uint64_t pictures_written = 0;

  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  static nimbra::Expected<std::unique_ptr<File>> create(const fs::path& part, const VideoEncoderChoice& encoder,
                                                        std::uint32_t width, std::uint32_t height,
                                                        std::uint32_t bit_rate, int audio_tracks,
                                                        const WriterEnvironment& environment);
  void add_audio_tracks(int count);
  // `pictures_end` in the file's sample time.
  nimbra::Status close(std::optional<std::int64_t> pictures_end = std::nullopt);
};

nimbra::Expected<std::unique_ptr<Mp4Writer::File>> Mp4Writer::File::create(const fs::path& part,
                                                                           const VideoEncoderChoice& encoder,
                                                                           std::uint32_t width, std::uint32_t height,
                                                                           std::uint32_t bit_rate, int audio_tracks,
                                                                           const WriterEnvironment& environment) {
  auto file = std::make_unique<File>();
  file->part = part;
  // A folder that cannot be read fails the open below, with its reason.
  file->live.emplace(part);
  file->width = width;
  file->height = height;
  file->hardware = encoder.hardware;
  file->environment = environment;

  AVFormatContext* format = nullptr;
  // The format is named because the ".part" name does not tell it.
  if (int code = avformat_alloc_output_context2(&format, nullptr, "mp4", part.c_str()); code < 0) {
    return av_step_error("avformat_alloc_output_context2", code);
  }
  file->format.reset(format);
  auto video = H264Stream::open(format, encoder, width, height, bit_rate);
  if (!video) return nimbra::make_error(video.error());
  file->video.emplace(std::move(*video));
  file->add_audio_tracks(audio_tracks);
  if (int code = avio_open(&format->pb, part.c_str(), AVIO_FLAG_WRITE); code < 0) {
    return av_step_error("avio_open", code);
  }
  if (nimbra::Status written = write_fragmented_header(format); !written) return nimbra::make_error(written.error());
  file->started = environment.now();
  file->clock = VideoSampleClock(file->started);
  return file;
}

// Audio is optional: a file without the mix has no audio at all, and extra
// tracks stop at the first one that cannot be added.
void Mp4Writer::File::add_audio_tracks(int count) {
  if (count < 1) return;
  auto mix = AacTrack::open(format.get());
  if (!mix) {
    recorder_log(kDiagWarning, "audio stream setup failed: " + mix.error());
    return;
  }
  audio.push_back(std::move(*mix));
  for (int extra = 1; extra < count; ++extra) {
    auto track = AacTrack::open(format.get());
    if (!track) {
      recorder_log(kDiagWarning, "extra audio track setup failed: " + track.error());
      return;
    }
    audio.push_back(std::move(*track));
  }
}

nimbra::Status Mp4Writer::File::close(std::optional<std::int64_t> pictures_end) {
  nimbra::Status status = video->flush(pictures_end);
  for (AacTrack& track : audio) track.flush();
  if (int code = av_write_trailer(format.get()); code < 0 && status) status = av_step_error("av_write_trailer", code);
  if (int code = avio_closep(&format->pb); code < 0 && status) status = av_step_error("avio_closep", code);
  return status;
}

nimbra::Expected<Mp4Writer> Mp4Writer::open(const fs::path& folder, RecordingMode kind, std::uint32_t width,
                                            std::uint32_t height, std::uint32_t bit_rate, int audio_tracks,
                                            WriterEnvironment environment) {
  quiet_libav_logs();
  fs::path path = folder / recording_file_name(kind, file_stamp());
  fs::path part = part_path(path);
  std::string error;
  for (const VideoEncoderChoice& encoder : video_encoders_to_try(*environment.backoff, environment.now())) {
    std::error_code ignored;
    fs::remove(part, ignored);
    auto file = File::create(part, encoder, width, height, bit_rate, audio_tracks, environment);
    if (file) return Mp4Writer(std::move(path), std::move(*file));
    error = file.error();
    if (encoder.hardware) {
      recorder_log(kDiagWarning, "hardware encoder unavailable, using software: " + error);
      environment.backoff->hold_off(environment.now());
    }
  }
  std::error_code ignored;
  fs::remove(part, ignored);
  return nimbra::make_error(error);
}

Mp4Writer::Mp4Writer(fs::path path, std::unique_ptr<File> file) : path_(std::move(path)), file_(std::move(file)) {}

Mp4Writer::Mp4Writer(Mp4Writer&& other) noexcept = default;

Mp4Writer& Mp4Writer::operator=(Mp4Writer&& other) noexcept {
  if (this != &other) {
    if (file_) finish();
    path_ = std::move(other.path_);
    file_ = std::move(other.file_);
  }
  return *this;
}

Mp4Writer::~Mp4Writer() {
  if (file_) finish();
}

nimbra::Status Mp4Writer::write_video(std::span<const std::uint8_t> bgra, std::uint32_t width, std::uint32_t height,
                                      SteadyClock::time_point captured_at) {
  std::size_t size = std::size_t{width} * height * 4;
  if (bgra.size() < size) return nimbra::make_error("short frame");
  if (!file_) return nimbra::make_error("the file is finished");
  File& file = *file_;
  // The encoder was opened for one picture size; converting another one into
  // its buffers would write past them.
  if (width != file.width || height != file.height) {
    return nimbra::make_error("frame size " + size_text(width, height) + " differs from the file's " +
                              size_text(file.width, file.height));
  }
  if (!file.pictures_written) {
    file.started = captured_at;
    file.clock = VideoSampleClock(captured_at);
  }
  ++file.pictures_written;
  SampleTime time = file.clock.next(captured_at);
  nimbra::Status status = file.video->write(bgra.first(size), time);
  if (!status && file.hardware) file.environment.backoff->hold_off(file.environment.now());
  return status;
}

void Mp4Writer::write_audio(std::span<const std::int16_t> samples) {
  if (file_ && !file_->audio.empty()) file_->audio.front().write(samples);
}

void Mp4Writer::write_track_audio(std::size_t extra_track, std::span<const std::int16_t> samples) {
  if (file_ && extra_track + 1 < file_->audio.size()) file_->audio[extra_track + 1].write(samples);
}

nimbra::Expected<fs::path> Mp4Writer::finish(std::optional<SteadyClock::time_point> pictures_end) {
  if (!file_) return nimbra::make_error("the file is finished");
  std::unique_ptr<File> file = std::move(file_);
  std::optional<std::int64_t> end;
  if (pictures_end) {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, kMediaTicksPerSecond>>;
    end = std::chrono::duration_cast<Ticks>(*pictures_end - file->started).count();
  }
  if (nimbra::Status closed = file->close(end); !closed) return nimbra::make_error(closed.error());
  std::error_code error;
  fs::rename(file->part, path_, error);
  if (error) return nimbra::make_error("rename: " + error.message());
  return path_;
}

SteadyClock::time_point Mp4Writer::started() const { return file_ ? file_->started : SteadyClock::time_point(); }

bool Mp4Writer::hardware() const { return file_ && file_->hardware; }

int Mp4Writer::audio_tracks() const { return file_ ? static_cast<int>(file_->audio.size()) : 0; }

}  // namespace corvane
