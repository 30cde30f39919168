#include "error_reports.h"

namespace corvane {

std::shared_ptr<ReportTransaction> init_error_reporting(const std::string& /*version*/) {
  return std::make_shared<ReportTransaction>("app.startup");
}

void report_error(const std::string& /*message*/) {}

}  // namespace corvane
