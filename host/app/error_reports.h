#pragma once

#include <memory>
#include <string>

#include "reports/report_client.h"

namespace corvane {

// The levels host code logs at.
inline constexpr unsigned kDiagInfo = 2;
inline constexpr unsigned kDiagWarning = 3;
inline constexpr unsigned kDiagError = 4;

// Starts error reporting for this version as SENTRY_DSN and
// SENTRY_TRACES_SAMPLE_RATE say, makes its client the process's, tags the
// scope runtime=desktop-core, reports fatal errors of every thread from now
// on, and opens the start-up transaction "app.startup" for the setup hook to
// finish. Called once, on the main thread, before the host starts threads of
// its own. Values the client refuses are told on standard error.
std::shared_ptr<ReportTransaction> init_error_reporting(const std::string& version);

// Sends one diagnostic line to the error-report service. Never fails and
// never waits for the network; without an active client the line is
// dropped. Callers write the same line to standard error themselves.
void diag_log(unsigned level, std::string message);

// Sends `text` as one event, with `scope`'s tags and extras on that event
// alone. Does nothing without an active client.
void capture_message(const std::string& text, ReportLevel level, const EventScope& scope = {});

// Records an error event for a failure that ends the process, and waits up
// to 2 s for it to go out.
void report_fatal_error(const std::string& message);

}  // namespace corvane
