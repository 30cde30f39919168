#pragma once

#include <chrono>
#include <string>

namespace corvane {

// Carries finished envelopes to the error-report service.
class ReportTransport {
 public:
  virtual ~ReportTransport() = default;
  // Queues one envelope and returns at once; delivery failures stay inside.
  virtual void send(std::string envelope) = 0;
  // Waits at most `timeout` for everything queued to be delivered (or given
  // up); answers whether the queue emptied in time.
  virtual bool flush(std::chrono::milliseconds timeout) = 0;
};

}  // namespace corvane
