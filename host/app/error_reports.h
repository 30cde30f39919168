#pragma once

#include <memory>
#include <string>

namespace corvane {

// A performance transaction of the error-report service ("app.startup").
class ReportTransaction {
 public:
  explicit ReportTransaction(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  void finish() { finished_ = true; }
  bool finished() const { return finished_; }

 private:
  std::string name_;
  bool finished_ = false;
};

// Starts error reporting for this release and opens the start-up
// transaction. Until the report client is in place nothing is sent.
std::shared_ptr<ReportTransaction> init_error_reporting(const std::string& version);

// Records an error event.
void report_error(const std::string& message);

}  // namespace corvane
