#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "bodycam/ivf_file.h"
#include "bodycam/room_client.h"
#include "bodycam/vp8_encoder.h"

namespace corvane {

// The room of "memory:" urls, which only the test service hands out. It
// publishes nothing and nothing leaves the machine: the frames of its video
// track run through the VP8 stage as a real room's would, counted in frames
// and bytes, and with a folder each room's stream is written there as an
// IVF file, so that tests and benchmarks see what the program would send.
class RecordingRoomClient : public RoomClient {
 public:
  explicit RecordingRoomClient(std::optional<std::filesystem::path> folder) : folder_(std::move(folder)) {}
  nimbra::Expected<std::shared_ptr<Room>> connect(const std::string& url, const std::string& token) override;

 private:
  std::optional<std::filesystem::path> folder_;
  std::atomic<std::uint64_t> rooms_{0};
};

// The folder CORVANE_ROOM_RECORDING_DIR names, if it is set and not empty.
std::optional<std::filesystem::path> room_recording_folder();

struct RoomRecordingTotals {
  std::uint64_t frames = 0;
  std::uint64_t bytes = 0;
};

// A recording room's picture source: once its track is published it encodes
// every frame it is given, on the caller's thread.
class RecordingVideoSource : public VideoSource {
 public:
  void capture_frame(I420Frame frame) override;

  // The track's options; `file` is where the stream goes, if anywhere.
  void start(const PublishOptions& options, std::optional<std::filesystem::path> file);
  // Encodes what is left, finishes the file and writes the totals; later
  // frames are not taken.
  void finish();
  RoomRecordingTotals totals() const;

 private:
  void encode(const I420Frame& frame);
  void write(const std::vector<Vp8Packet>& packets);
  // Writes the stream's one failure; the stream ends with it.
  void fail(const std::string& text);

  mutable std::mutex mutex_;
  std::optional<PublishOptions> options_;
  std::optional<std::filesystem::path> file_path_;
  std::optional<Vp8Encoder> encoder_;
  std::optional<IvfFile> file_;
  bool ended_ = false;
  RoomRecordingTotals totals_;
};

class RecordingRoom : public Room {
 public:
  explicit RecordingRoom(std::optional<std::filesystem::path> file) : file_(std::move(file)) {}

  std::shared_ptr<VideoSource> create_video_source(std::uint32_t width, std::uint32_t height,
                                                   bool screen_content) override;
  // One video track per room.
  nimbra::Status publish_video(const std::string& track_name, std::shared_ptr<VideoSource> source,
                               const PublishOptions& options) override;
  std::shared_ptr<RoomEvents> events() override { return events_; }
  void close() override;

  // The published track's totals so far.
  RoomRecordingTotals totals() const;

 private:
  const std::optional<std::filesystem::path> file_;
  std::shared_ptr<RoomEvents> events_ = std::make_shared<RoomEvents>();
  mutable std::mutex mutex_;
  std::shared_ptr<RecordingVideoSource> published_;
};

}  // namespace corvane
