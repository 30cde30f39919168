#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "reports/report_transport.h"

namespace corvane {

// What a recording transport was given; shared with the test, which keeps it
// after the client (and with it the transport) is gone.
struct RecordedEnvelopes {
  std::mutex mutex;
  std::condition_variable added;
  std::vector<std::string> envelopes;

  // Every envelope so far once there are at least `count`, or after `timeout`.
  std::vector<std::string> wait_for(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    added.wait_for(lock, timeout, [&] { return envelopes.size() >= count; });
    return envelopes;
  }
};

class RecordingTransport final : public ReportTransport {
 public:
  explicit RecordingTransport(std::shared_ptr<RecordedEnvelopes> record) : record_(std::move(record)) {}

  void send(std::string envelope) override {
    {
      std::lock_guard lock(record_->mutex);
      record_->envelopes.push_back(std::move(envelope));
    }
    record_->added.notify_all();
  }
  bool flush(std::chrono::milliseconds) override { return true; }

 private:
  std::shared_ptr<RecordedEnvelopes> record_;
};

}  // namespace corvane
