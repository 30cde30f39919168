#include "report_options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace corvane {

std::optional<float> parse_sample_rate(std::string_view text) {
  // A single leading plus is a valid way to write a number, which
  // std::from_chars alone would refuse.
  if (text.starts_with('+') && !text.substr(1).starts_with('-') && !text.substr(1).starts_with('+')) {
    text.remove_prefix(1);
  }
  float value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

ReportSettings report_settings_from_environment(const std::string& version) {
  ReportSettings settings;
  ReportOptions& options = settings.options;
  options.release = "corvane-desktop@" + version;
  options.environment = "production";
  options.client_name = "corvane.reports";
  options.client_version = version;

  // Set but empty switches reports off, so the variable's presence counts.
  const char* dsn_variable = std::getenv("SENTRY_DSN");
  std::string dsn_text = dsn_variable != nullptr ? dsn_variable : builtin_dsn();
  if (!dsn_text.empty()) {
    auto dsn = parse_dsn(dsn_text);
    if (dsn) {
      options.dsn = std::move(*dsn);
    } else {
      // The text itself may hold a secret, so only the reason is told.
      std::string source = dsn_variable != nullptr ? "SENTRY_DSN" : "the built-in DSN (CORVANE_REPORTS_HOST)";
      settings.problems.push_back(source + " is not a valid DSN (" + dsn.error() + "); reports are off");
    }
  }

  if (const char* rate_text = std::getenv("SENTRY_TRACES_SAMPLE_RATE")) {
    std::optional<float> rate = parse_sample_rate(rate_text);
    if (rate && *rate >= 0.0f && *rate <= 1.0f) {
      options.traces_sample_rate = *rate;
    } else if (rate) {
      settings.problems.push_back("SENTRY_TRACES_SAMPLE_RATE is not between 0 and 1; using 1");
    }
  }
  return settings;
}

}  // namespace corvane
