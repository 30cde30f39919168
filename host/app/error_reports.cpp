#include "error_reports.h"

#include <iostream>

#include "nimbra/program_output.h"
#include "reports/curl_transport.h"
#include "reports/process_client.h"
#include "reports/terminate_reporting.h"

namespace corvane {

namespace {

constexpr std::chrono::seconds kFatalDeliveryWait{2};

}  // namespace

std::shared_ptr<ReportTransaction> init_error_reporting(const std::string& version) {
  ReportSettings settings = report_settings_from_environment(version);
  for (const std::string& problem : settings.problems) std::cerr << "error reports: " << problem << std::endl;
  ReportOptions& options = settings.options;
  std::unique_ptr<ReportTransport> transport;
  if (options.dsn) transport = make_curl_transport(*options.dsn, options.client_name + "/" + options.client_version);
  auto client = std::make_shared<ReportClient>(std::move(options), std::move(transport));
  if (client->active()) client->set_tag("runtime", "desktop-core");
  set_process_report_client(client);
  install_terminate_reporting();
  return client->start_transaction("app.startup", "app.lifecycle");
}

// Lines and messages leave the machine: they are scrubbed as the error
// output is.
void diag_log(unsigned level, std::string message) {
  if (auto client = process_report_client()) client->log(level, nimbra::scrub_secrets(message));
}

void capture_message(const std::string& text, ReportLevel level, const EventScope& scope) {
  if (auto client = process_report_client()) client->capture_message(nimbra::scrub_secrets(text), level, scope);
}

void report_fatal_error(const std::string& message) {
  if (auto client = process_report_client()) {
    client->capture_message(nimbra::scrub_secrets(message), ReportLevel::Error);
    client->flush(kFatalDeliveryWait);
  }
}

}  // namespace corvane
