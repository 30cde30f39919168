#pragma once

#include <nimbra/result.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "bodycam/i420_frame.h"

namespace corvane {

// A picture source owned by the room client. The track published on it
// sends the frames it is given.
class VideoSource {
 public:
  virtual ~VideoSource() = default;
  // Takes one frame on the caller's thread.
  virtual void capture_frame(I420Frame frame) = 0;
};

enum class TrackSource { Camera, Microphone, ScreenShare, ScreenShareAudio };
enum class VideoCodec { Vp8, H264, Vp9, Av1 };

// What a video track is published with; the room client's defaults apply to
// everything else.
struct PublishOptions {
  std::uint64_t max_bitrate = 0;
  double max_framerate = 0;
  bool simulcast = false;
  TrackSource source = TrackSource::ScreenShare;
  VideoCodec codec = VideoCodec::Vp8;
  bool operator==(const PublishOptions&) const = default;
};

struct RoomEvent {
  enum class Kind { Disconnected, Other };
  Kind kind = Kind::Other;
  // The room client's name for the event, for other events.
  std::string name;
  // Why the room was left, as the room client tells it, for a disconnect.
  std::string reason;
};

// The events of one room in the order they happened. Closed once the room
// is gone; what was sent before is still received.
class RoomEvents {
 public:
  void send(RoomEvent event);
  void close();
  // Waits for the next event; nothing once the channel is closed and empty.
  std::optional<RoomEvent> receive();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<RoomEvent> events_;
  bool closed_ = false;
};

// One connected room.
class Room {
 public:
  virtual ~Room() = default;
  virtual std::shared_ptr<VideoSource> create_video_source(std::uint32_t width, std::uint32_t height,
                                                           bool screen_content) = 0;
  // Creates a local video track of this name on the source and publishes it.
  virtual nimbra::Status publish_video(const std::string& track_name, std::shared_ptr<VideoSource> source,
                                       const PublishOptions& options) = 0;
  virtual std::shared_ptr<RoomEvents> events() = 0;
  // Leaves the room and returns once it is closed.
  virtual void close() = 0;
};

class RoomClient {
 public:
  virtual ~RoomClient() = default;
  // The room's client's error text on failure.
  virtual nimbra::Expected<std::shared_ptr<Room>> connect(const std::string& url, const std::string& token) = 0;
};

// The program's: "memory:" urls, which only the test service hands out, go
// to the recording room (room_recording.h); every other url to the LiveKit
// room client (livekit_room_client.h).
RoomClient& program_room_client();
// Lets the program's LiveKit SDK go at the end of the loop, while the
// process can still run it: disposed of later, by the static room client's
// end, the SDK's runtime is already gone and aborts the program.
void release_program_room_sdk();

}  // namespace corvane
