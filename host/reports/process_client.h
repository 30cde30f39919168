#pragma once

#include <memory>

#include "report_client.h"

namespace corvane {

// The one report client of the process, reached from any thread; none
// before error reporting starts.
std::shared_ptr<ReportClient> process_report_client();
// Once set, the client lives until the process ends: nothing waits for it or
// closes it at exit, so items still queued then are not sent.
void set_process_report_client(std::shared_ptr<ReportClient> client);

}  // namespace corvane
