#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bodycam/room_client.h"

namespace corvane {

// A video source for tests: keeps every frame it is given.
class FakeVideoSource : public VideoSource {
 public:
  void capture_frame(I420Frame frame) override;
  std::vector<I420Frame> frames() const;

 private:
  mutable std::mutex mutex_;
  std::vector<I420Frame> frames_;
};

// A room client for tests: records what it is asked, fails where the test
// says, can hold connects until released, and lets the test send room events.
class FakeRoomClient : public RoomClient {
 public:
  class FakeRoom;

  // Set before the calls they script.
  std::string connect_error;
  std::string publish_error;

  nimbra::Expected<std::shared_ptr<Room>> connect(const std::string& url, const std::string& token) override;

  // Connects wait, once they have been counted, until released.
  void hold_connects();
  bool wait_for_held_connects(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  void release_connects();

  // Every call in order: "connect <url> <token>", "video source <w>x<h>
  // screen|camera", "publish <name>", "close".
  std::vector<std::string> calls() const;
  std::vector<PublishOptions> published_options() const;
  std::vector<std::shared_ptr<FakeRoom>> rooms() const;

 private:
  friend class FakeRoom;
  void record(std::string call);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
  int held_ = 0;
  std::vector<std::string> calls_;
  std::vector<PublishOptions> options_;
  std::vector<std::shared_ptr<FakeRoom>> rooms_;
};

class FakeRoomClient::FakeRoom : public Room {
 public:
  explicit FakeRoom(FakeRoomClient& client) : client_(client) {}

  std::shared_ptr<VideoSource> create_video_source(std::uint32_t width, std::uint32_t height,
                                                   bool screen_content) override;
  nimbra::Status publish_video(const std::string& track_name, std::shared_ptr<VideoSource> source,
                               const PublishOptions& options) override;
  std::shared_ptr<RoomEvents> events() override { return events_; }
  void close() override;

  // The service's side: an event reaches the room.
  void send(RoomEvent event) { events_->send(std::move(event)); }
  bool closed() const;

 private:
  FakeRoomClient& client_;
  std::shared_ptr<RoomEvents> events_ = std::make_shared<RoomEvents>();
  mutable std::mutex mutex_;
  bool closed_ = false;
};

}  // namespace corvane
