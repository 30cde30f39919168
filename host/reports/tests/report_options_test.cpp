#include "reports/report_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace corvane {
namespace {

// Sets (or, with nullptr, removes) an environment variable for one case.
void set_variable(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

TEST(ReportOptions, FollowTheEnvironment) {
  struct Case {
    const char* dsn;
    const char* rate;
    const char* url;  // nullptr: reports off
    float expected_rate;
    std::size_t problems;
  } cases[] = {
      {nullptr, nullptr, "https://reports.corvane.app/api/14/envelope/", 1.0f, 0},
      {"", nullptr, nullptr, 1.0f, 0},
      {"http://k@127.0.0.1:9/5", nullptr, "http://127.0.0.1:9/api/5/envelope/", 1.0f, 0},
      {"not a dsn", nullptr, nullptr, 1.0f, 1},
      {nullptr, "0", "https://reports.corvane.app/api/14/envelope/", 0.0f, 0},
      {nullptr, "1", "https://reports.corvane.app/api/14/envelope/", 1.0f, 0},
      {nullptr, "0.25", "https://reports.corvane.app/api/14/envelope/", 0.25f, 0},
      {nullptr, "abc", "https://reports.corvane.app/api/14/envelope/", 1.0f, 0},
      {nullptr, " 0.5", "https://reports.corvane.app/api/14/envelope/", 1.0f, 0},
      {nullptr, "1.5", "https://reports.corvane.app/api/14/envelope/", 1.0f, 1},
      {nullptr, "-0.1", "https://reports.corvane.app/api/14/envelope/", 1.0f, 1},
      {nullptr, "NaN", "https://reports.corvane.app/api/14/envelope/", 1.0f, 1},
  };
  unsetenv("CORVANE_REPORTS_HOST");
  setenv("SENTRY_ENVIRONMENT", "staging", 1);
  setenv("SENTRY_RELEASE", "other@1.0", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("dsn=") + (c.dsn ? c.dsn : "(unset)") + " rate=" + (c.rate ? c.rate : "(unset)"));
    set_variable("SENTRY_DSN", c.dsn);
    set_variable("SENTRY_TRACES_SAMPLE_RATE", c.rate);
    ReportSettings settings = report_settings_from_environment("0.57.0");
    const ReportOptions& options = settings.options;
    EXPECT_EQ(options.release, "corvane-desktop@0.57.0");
    EXPECT_EQ(options.environment, "production");
    EXPECT_EQ(options.traces_sample_rate, c.expected_rate);
    EXPECT_EQ(settings.problems.size(), c.problems);
    if (c.url != nullptr) {
      ASSERT_TRUE(options.dsn.has_value());
      EXPECT_EQ(options.dsn->envelope_url(), c.url);
    } else {
      EXPECT_FALSE(options.dsn.has_value());
    }
  }
  for (const char* name : {"SENTRY_DSN", "SENTRY_TRACES_SAMPLE_RATE", "SENTRY_ENVIRONMENT", "SENTRY_RELEASE"}) {
    unsetenv(name);
  }
}

TEST(ReportOptions, AnInvalidDsnIsNotRepeatedInTheProblem) {
  setenv("SENTRY_DSN", "https://key:hunter2@", 1);
  ReportSettings settings = report_settings_from_environment("0.57.0");
  unsetenv("SENTRY_DSN");
  ASSERT_EQ(settings.problems.size(), 1u);
  EXPECT_EQ(settings.problems[0].find("hunter2"), std::string::npos);
}

TEST(ReportOptions, SampleRateParsesOnlyAWholeNumberText) {
  struct Case {
    const char* text;
    std::optional<float> value;
  } cases[] = {
      {"1", 1.0f},        {"0.25", 0.25f},       {"0", 0.0f},           {"+0.5", 0.5f},         {"1e-1", 0.1f},
      {".5", 0.5f},       {"-0.5", -0.5f},       {"abc", std::nullopt}, {" 0.5", std::nullopt}, {"0.5 ", std::nullopt},
      {"", std::nullopt}, {"+-1", std::nullopt}, {"0x1", std::nullopt}, {"1,5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_sample_rate(c.text), c.value) << '"' << c.text << '"';
  auto not_a_number = parse_sample_rate("nan");
  ASSERT_TRUE(not_a_number.has_value());
  EXPECT_TRUE(std::isnan(*not_a_number));
}

}  // namespace
}  // namespace corvane
