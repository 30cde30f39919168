#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "nimbra/json.h"

namespace corvane {

inline constexpr std::size_t kLogBatchSize = 100;
inline constexpr std::chrono::seconds kLogBatchInterval{5};

// When log items go out: a full batch of 100 at once, anything else at the
// latest 5 s after the previous send. Kept apart from the thread that acts
// on it so that a test can drive it with its own clock.
class LogBatch {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  explicit LogBatch(TimePoint start) : last_send_(start) {}

  void add(nimbra::Json item) { items_.push_back(std::move(item)); }
  bool full() const { return items_.size() >= kLogBatchSize; }
  TimePoint deadline() const { return last_send_ + kLogBatchInterval; }

  // The items due at `now` (at most one batch), or none. Reaching the
  // deadline starts the next interval even when nothing was waiting.
  std::vector<nimbra::Json> take_due(TimePoint now);
  // Everything waiting, whatever the time.
  std::vector<nimbra::Json> take_all();

 private:
  std::vector<nimbra::Json> items_;
  TimePoint last_send_;
};

// The log-batch thread, "reports-logs": collects items from any thread and
// hands each due batch to `send`. Adding never waits for a send.
class LogBatcher {
 public:
  explicit LogBatcher(std::function<void(std::vector<nimbra::Json>)> send);
  ~LogBatcher();
  LogBatcher(const LogBatcher&) = delete;
  LogBatcher& operator=(const LogBatcher&) = delete;

  void add(nimbra::Json item);
  // Hands over what is waiting now, on the calling thread: for a process
  // that is about to end.
  void send_waiting();

 private:
  void run();

  std::function<void(std::vector<nimbra::Json>)> send_;
  std::mutex mutex_;
  std::condition_variable wake_;
  LogBatch batch_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace corvane
