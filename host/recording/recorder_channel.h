#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace corvane {

// One picture for the recorder: tightly packed rows, top row first, 4 bytes
// per pixel (blue, green, red, alpha). Width and height are even and at
// least 2. Taken at `captured_at` on the recording's clock; a picture
// without it counts as taken when the recorder receives it.
struct RecorderFrame {
  std::vector<std::uint8_t> bgra;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::optional<std::chrono::steady_clock::time_point> captured_at;
};

// Asks the recorder to finish its file and end.
struct RecorderStop {};

using RecorderMessage = std::variant<RecorderFrame, RecorderStop>;

// The slots of a recording's channel: about 1.5 s of pictures at 30 frames
// per second, which bounds what a stalled encoder holds in memory.
inline constexpr std::size_t kRecorderChannelSlots = 45;

namespace detail {
struct RecorderChannelCore {
  explicit RecorderChannelCore(std::size_t slots) : slots(slots) {}
  const std::size_t slots;
  std::mutex mutex;
  std::condition_variable readable;
  std::condition_variable writable;
  std::deque<RecorderMessage> queue;
  bool sender_gone = false;
  bool receiver_gone = false;
};
}  // namespace detail

// The one sending end. Destroying it closes the channel: the receiver takes
// what is queued, then learns that nothing more comes.
class RecorderSender {
 public:
  explicit RecorderSender(std::shared_ptr<detail::RecorderChannelCore> core) : core_(std::move(core)) {}
  RecorderSender(RecorderSender&&) noexcept = default;
  RecorderSender& operator=(RecorderSender&&) = delete;
  ~RecorderSender();

  // Queues the message unless every slot is taken or the receiver is gone.
  bool try_send(RecorderMessage message);
  // Waits for a free slot; false when the receiver is gone.
  bool send(RecorderMessage message);

 private:
  std::shared_ptr<detail::RecorderChannelCore> core_;
};

// What a receive with a deadline found: a message, or none because the
// deadline passed (closed false) or the sender is gone and the queue empty.
struct RecorderReceived {
  std::optional<RecorderMessage> message;
  bool closed = false;
};

// The one receiving end. Destroying it makes every later send fail.
class RecorderReceiver {
 public:
  explicit RecorderReceiver(std::shared_ptr<detail::RecorderChannelCore> core) : core_(std::move(core)) {}
  RecorderReceiver(RecorderReceiver&&) noexcept = default;
  RecorderReceiver& operator=(RecorderReceiver&&) = delete;
  ~RecorderReceiver();

  // Waits for the next message; none once the channel is closed and empty.
  std::optional<RecorderMessage> receive();
  RecorderReceived receive_until(std::chrono::steady_clock::time_point deadline);

 private:
  std::shared_ptr<detail::RecorderChannelCore> core_;
};

// A bounded channel with one sender and one receiver.
std::pair<RecorderSender, RecorderReceiver> recorder_channel(std::size_t slots = kRecorderChannelSlots);

}  // namespace corvane
