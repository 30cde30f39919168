#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dsn.h"

namespace corvane {

// How the report client of this run is set up.
struct ReportOptions {
  // None: reports are off for the whole run.
  std::optional<Dsn> dsn;
  std::string release;
  std::string environment;
  // The share of transactions sent, from 0 to 1.
  float traces_sample_rate = 1.0f;
  // This client's own name and version, as the service records them.
  std::string client_name;
  std::string client_version;
};

struct ReportSettings {
  ReportOptions options;
  // Values from the environment the client refused, as lines for the log.
  std::vector<std::string> problems;
};

// The options for this version from SENTRY_DSN (empty: reports off; unset:
// the built-in DSN) and SENTRY_TRACES_SAMPLE_RATE (1 when unset or not a
// number). Release and environment are always ours: SENTRY_RELEASE and
// SENTRY_ENVIRONMENT are not read.
ReportSettings report_settings_from_environment(const std::string& version);

// A rate written as a 32-bit floating-point number, the whole text and
// nothing else (no blanks); none when it does not parse.
std::optional<float> parse_sample_rate(std::string_view text);

}  // namespace corvane
