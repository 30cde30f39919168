#include "bodycam/room_client.h"

namespace corvane {

void RoomEvents::send(RoomEvent event) {
  std::lock_guard lock(mutex_);
  if (closed_) return;
  events_.push_back(std::move(event));
  changed_.notify_all();
}

void RoomEvents::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

std::optional<RoomEvent> RoomEvents::receive() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return closed_ || !events_.empty(); });
  if (events_.empty()) return std::nullopt;
  RoomEvent event = std::move(events_.front());
  events_.pop_front();
  return event;
}

}  // namespace corvane
