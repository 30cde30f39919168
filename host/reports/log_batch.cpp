#include "log_batch.h"

#include <pthread.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace corvane {

std::vector<nimbra::Json> LogBatch::take_due(TimePoint now) {
  if (!full() && now < deadline()) return {};
  last_send_ = now;
  std::size_t count = std::min(items_.size(), kLogBatchSize);
  std::vector<nimbra::Json> due(std::make_move_iterator(items_.begin()),
                                std::make_move_iterator(items_.begin() + count));
  items_.erase(items_.begin(), items_.begin() + count);
  return due;
}

std::vector<nimbra::Json> LogBatch::take_all() { return std::exchange(items_, {}); }

LogBatcher::LogBatcher(std::function<void(std::vector<nimbra::Json>)> send)
    : send_(std::move(send)), batch_(std::chrono::steady_clock::now()), thread_([this] { run(); }) {}

LogBatcher::~LogBatcher() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void LogBatcher::add(nimbra::Json item) {
  bool full = false;
  {
    std::lock_guard lock(mutex_);
    batch_.add(std::move(item));
    full = batch_.full();
  }
  if (full) wake_.notify_all();
}

void LogBatcher::send_waiting() {
  std::vector<nimbra::Json> items;
  {
    std::lock_guard lock(mutex_);
    items = batch_.take_all();
  }
  if (!items.empty()) send_(std::move(items));
}

void LogBatcher::run() {
  pthread_setname_np(pthread_self(), "reports-logs");
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait_until(lock, batch_.deadline(), [this] { return stopping_ || batch_.full(); });
    if (stopping_) return;
    std::vector<nimbra::Json> due = batch_.take_due(std::chrono::steady_clock::now());
    if (due.empty()) continue;
    // Callers must be able to add while the batch goes out.
    lock.unlock();
    send_(std::move(due));
    lock.lock();
  }
}

}  // namespace corvane
