#include "process_client.h"

#include <atomic>

namespace corvane {

namespace {

// Never destroyed, so that no exit-time destructor stops the client's
// threads or waits for them.
std::atomic<std::shared_ptr<ReportClient>>& slot() {
  static auto* client = new std::atomic<std::shared_ptr<ReportClient>>();
  return *client;
}

}  // namespace

std::shared_ptr<ReportClient> process_report_client() { return slot().load(); }

void set_process_report_client(std::shared_ptr<ReportClient> client) { slot().store(std::move(client)); }

}  // namespace corvane
