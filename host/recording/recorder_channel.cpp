#include "recording/recorder_channel.h"

namespace corvane {

std::pair<RecorderSender, RecorderReceiver> recorder_channel(std::size_t slots) {
  auto core = std::make_shared<detail::RecorderChannelCore>(slots);
  return {RecorderSender(core), RecorderReceiver(core)};
}

RecorderSender::~RecorderSender() {
  if (!core_) return;
  std::lock_guard lock(core_->mutex);
  core_->sender_gone = true;
  core_->readable.notify_all();
}

bool RecorderSender::try_send(RecorderMessage message) {
  std::lock_guard lock(core_->mutex);
  if (core_->receiver_gone || core_->queue.size() >= core_->slots) return false;
  core_->queue.push_back(std::move(message));
  core_->readable.notify_one();
  return true;
}

bool RecorderSender::send(RecorderMessage message) {
  std::unique_lock lock(core_->mutex);
  core_->writable.wait(lock, [this] { return core_->receiver_gone || core_->queue.size() < core_->slots; });
  if (core_->receiver_gone) return false;
  core_->queue.push_back(std::move(message));
  core_->readable.notify_one();
  return true;
}

RecorderReceiver::~RecorderReceiver() {
  if (!core_) return;
  std::lock_guard lock(core_->mutex);
  core_->receiver_gone = true;
  // Queued pictures are of no use to anyone now.
  core_->queue.clear();
  core_->writable.notify_all();
}

std::optional<RecorderMessage> RecorderReceiver::receive() {
  std::unique_lock lock(core_->mutex);
  core_->readable.wait(lock, [this] { return core_->sender_gone || !core_->queue.empty(); });
  if (core_->queue.empty()) return std::nullopt;
  std::optional<RecorderMessage> message(std::move(core_->queue.front()));
  core_->queue.pop_front();
  core_->writable.notify_one();
  return message;
}

RecorderReceived RecorderReceiver::receive_until(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(core_->mutex);
  core_->readable.wait_until(lock, deadline, [this] { return core_->sender_gone || !core_->queue.empty(); });
  if (core_->queue.empty()) return {std::nullopt, core_->sender_gone};
  RecorderReceived received{std::move(core_->queue.front()), false};
  core_->queue.pop_front();
  core_->writable.notify_one();
  return received;
}

}  // namespace corvane
