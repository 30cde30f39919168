#include "bodycam/room_fake.h"

namespace corvane {

void FakeVideoSource::capture_frame(I420Frame frame) {
  std::lock_guard lock(mutex_);
  frames_.push_back(std::move(frame));
}

std::vector<I420Frame> FakeVideoSource::frames() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

nimbra::Expected<std::shared_ptr<Room>> FakeRoomClient::connect(const std::string& url, const std::string& token) {
  std::unique_lock lock(mutex_);
  calls_.push_back("connect " + url + " " + token);
  if (holding_) {
    ++held_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !holding_; });
  }
  if (!connect_error.empty()) return nimbra::make_error(connect_error);
  auto room = std::make_shared<FakeRoom>(*this);
  rooms_.push_back(room);
  return std::shared_ptr<Room>(room);
}

void FakeRoomClient::hold_connects() {
  std::lock_guard lock(mutex_);
  holding_ = true;
}

bool FakeRoomClient::wait_for_held_connects(int count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return held_ >= count; });
}

void FakeRoomClient::release_connects() {
  std::lock_guard lock(mutex_);
  holding_ = false;
  changed_.notify_all();
}

std::vector<std::string> FakeRoomClient::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<PublishOptions> FakeRoomClient::published_options() const {
  std::lock_guard lock(mutex_);
  return options_;
}

std::vector<std::shared_ptr<FakeRoomClient::FakeRoom>> FakeRoomClient::rooms() const {
  std::lock_guard lock(mutex_);
  return rooms_;
}

void FakeRoomClient::record(std::string call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

std::shared_ptr<VideoSource> FakeRoomClient::FakeRoom::create_video_source(std::uint32_t width, std::uint32_t height,
                                                                           bool screen_content) {
  client_.record("video source " + std::to_string(width) + "x" + std::to_string(height) +
                 (screen_content ? " screen" : " camera"));
  return std::make_shared<FakeVideoSource>();
}

nimbra::Status FakeRoomClient::FakeRoom::publish_video(const std::string& track_name, std::shared_ptr<VideoSource>,
                                                       const PublishOptions& options) {
  std::lock_guard lock(client_.mutex_);
  client_.calls_.push_back("publish " + track_name);
  client_.options_.push_back(options);
  if (!client_.publish_error.empty()) return nimbra::make_error(client_.publish_error);
  return nimbra::Status::success();
}

void FakeRoomClient::FakeRoom::close() {
  client_.record("close");
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  events_->close();
}

bool FakeRoomClient::FakeRoom::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace corvane
