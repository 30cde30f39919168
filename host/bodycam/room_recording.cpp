#include "bodycam/room_recording.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace corvane {

namespace {

namespace fs = std::filesystem;

constexpr char kLogPrefix[] = "bodycam: recording room: ";

std::int64_t now_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::uint32_t whole_frame_rate(double frame_rate) {
  if (!(frame_rate >= 1)) return 1;
  return static_cast<std::uint32_t>(std::lround(std::min(frame_rate, 1000.0)));
}

}  // namespace

nimbra::Expected<std::shared_ptr<Room>> RecordingRoomClient::connect(const std::string&, const std::string&) {
  std::optional<fs::path> file;
  if (folder_) {
    std::uint64_t number = ++rooms_;
    file = *folder_ / ("bodycam-" + std::to_string(::getpid()) + "-" + std::to_string(number) + ".ivf");
  }
  return std::shared_ptr<Room>(std::make_shared<RecordingRoom>(std::move(file)));
}

std::optional<fs::path> room_recording_folder() {
  const char* folder = std::getenv("CORVANE_ROOM_RECORDING_DIR");
  if (!folder || !*folder) return std::nullopt;
  return fs::path(folder);
}

void RecordingVideoSource::capture_frame(I420Frame frame) {
  // Stamped as a real video source stamps a frame without a time; the
  // steady clock, because the encoder needs times that never go back.
  if (frame.timestamp_us == 0) frame.timestamp_us = now_us();
  std::lock_guard lock(mutex_);
  if (!options_ || ended_) return;
  encode(frame);
}

void RecordingVideoSource::start(const PublishOptions& options, std::optional<fs::path> file) {
  std::lock_guard lock(mutex_);
  options_ = options;
  file_path_ = std::move(file);
}

void RecordingVideoSource::encode(const I420Frame& frame) {
  if (!encoder_) {
    auto opened = Vp8Encoder::open(
        {frame.width, frame.height, options_->max_bitrate, whole_frame_rate(options_->max_framerate), kVp8Speed});
    if (!opened) return fail(opened.error());
    encoder_.emplace(std::move(opened.value()));
  }
  if (file_path_ && !file_) {
    auto created = IvfFile::create(*file_path_, frame.width, frame.height, encoder_->settings().frame_rate);
    if (!created) return fail(created.error());
    file_.emplace(std::move(created.value()));
  }
  auto packets = encoder_->encode(frame, frame.timestamp_us);
  if (!packets) return fail(packets.error());
  write(*packets);
}

void RecordingVideoSource::write(const std::vector<Vp8Packet>& packets) {
  for (const Vp8Packet& packet : packets) {
    ++totals_.frames;
    totals_.bytes += packet.data.size();
    if (!file_) continue;
    if (auto written = file_->write_frame(packet.data, packet.pts); !written) return fail(written.error());
  }
}

void RecordingVideoSource::fail(const std::string& text) {
  std::cerr << kLogPrefix << text << std::endl;
  ended_ = true;
}

void RecordingVideoSource::finish() {
  std::lock_guard lock(mutex_);
  if (!options_) return;
  if (!ended_ && encoder_) {
    if (auto packets = encoder_->flush(); !packets) {
      fail(packets.error());
    } else {
      write(*packets);
    }
  }
  std::string where;
  if (file_) {
    if (auto finished = file_->finish(); !finished) {
      fail(finished.error());
    } else {
      where = " into " + file_->path().string();
    }
    file_.reset();
  }
  ended_ = true;
  std::cerr << kLogPrefix << totals_.frames << " frames, " << totals_.bytes << " bytes of VP8" << where << std::endl;
  options_.reset();
}

RoomRecordingTotals RecordingVideoSource::totals() const {
  std::lock_guard lock(mutex_);
  return totals_;
}

std::shared_ptr<VideoSource> RecordingRoom::create_video_source(std::uint32_t, std::uint32_t, bool) {
  // The size is the bound one; the stream takes the size of its first
  // frame, which fits inside it.
  return std::make_shared<RecordingVideoSource>();
}

nimbra::Status RecordingRoom::publish_video(const std::string&, std::shared_ptr<VideoSource> source,
                                            const PublishOptions& options) {
  auto recording = std::dynamic_pointer_cast<RecordingVideoSource>(source);
  if (!recording) return nimbra::make_error("recording room: the video source is not a recording room's");
  std::lock_guard lock(mutex_);
  if (published_) return nimbra::make_error("recording room: one video track per room");
  published_ = recording;
  published_->start(options, file_);
  return {};
}

void RecordingRoom::close() {
  std::shared_ptr<RecordingVideoSource> published;
  {
    std::lock_guard lock(mutex_);
    published = published_;
  }
  if (published) published->finish();
  events_->close();
}

RoomRecordingTotals RecordingRoom::totals() const {
  std::lock_guard lock(mutex_);
  return published_ ? published_->totals() : RoomRecordingTotals{};
}

}  // namespace corvane
