#include "reports/report_client.h"

#include <gtest/gtest.h>

#include <future>

#include "envelope_reader.h"
#include "recording_transport.h"

// Outside any anonymous namespace, so that its name is exported and can be
// found in the captured stack.
[[gnu::noinline]] void corvane_report_test_capture(corvane::ReportClient& client) {
  client.capture_message("from a named function", corvane::ReportLevel::Info);
}

namespace corvane {
namespace {

using namespace std::chrono_literals;
using nimbra::Json;

ReportOptions test_options(float traces_sample_rate = 1.0f) {
  ReportOptions options;
  options.dsn = *parse_dsn("https://7c9e02fd6b1a4e3f8d5c0a9b6e2f1d47@reports.example.test/14");
  options.release = "corvane-desktop@0.57.0";
  options.environment = "production";
  options.traces_sample_rate = traces_sample_rate;
  options.client_name = "corvane.reports";
  options.client_version = "0.57.0";
  return options;
}

class ReportClientTest : public ::testing::Test {
 protected:
  std::shared_ptr<ReportClient> make_client(ReportOptions options) {
    return std::make_shared<ReportClient>(std::move(options), std::make_unique<RecordingTransport>(record));
  }

  std::shared_ptr<RecordedEnvelopes> record = std::make_shared<RecordedEnvelopes>();
};

TEST_F(ReportClientTest, WithoutDsnNothingIsSent) {
  ReportOptions options = test_options();
  options.dsn.reset();
  auto client = make_client(std::move(options));
  EXPECT_FALSE(client->active());
  client->set_tag("runtime", "desktop-core");
  client->capture_message("lost", ReportLevel::Error);
  client->capture_fatal_error({"std::runtime_error", "lost"}, {});
  for (int i = 0; i < 150; ++i) client->log(4, "lost");
  client->start_transaction("app.startup", "app.lifecycle")->finish();
  EXPECT_TRUE(client->flush(100ms));
  EXPECT_TRUE(record->wait_for(1, 200ms).empty());
}

TEST_F(ReportClientTest, OneEventScopeAppliesToThatEventAlone) {
  auto client = make_client(test_options());
  client->set_tag("runtime", "desktop-core");
  EventScope scope;
  scope.tags["unclean_exit"] = "true";
  scope.tags["runtime"] = "overridden for one event";
  scope.extra["previous_session"] = {{"version", "0.57.0"}, {"memory_mb", nullptr}};
  scope.extra["crash_report"] = "line one\nline two";
  client->capture_message("Previous session ended unexpectedly: exception c0000005 in corvane.exe",
                          ReportLevel::Warning, scope);
  client->capture_message("next", ReportLevel::Error);

  auto events = of_type(record->wait_for(2, 2s), "event");
  ASSERT_EQ(events.size(), 2u);
  const Json& first = events[0].items[0].payload;
  EXPECT_EQ(first["level"], "warning");
  EXPECT_EQ(first["message"]["formatted"], "Previous session ended unexpectedly: exception c0000005 in corvane.exe");
  EXPECT_EQ(first["tags"], (Json{{"runtime", "overridden for one event"}, {"unclean_exit", "true"}}));
  EXPECT_EQ(first["extra"]["previous_session"], (Json{{"version", "0.57.0"}, {"memory_mb", nullptr}}));
  EXPECT_EQ(first["extra"]["crash_report"], "line one\nline two");

  const Json& second = events[1].items[0].payload;
  EXPECT_EQ(second["level"], "error");
  EXPECT_EQ(second["tags"], (Json{{"runtime", "desktop-core"}}));
  EXPECT_EQ(second["extra"], Json::object());
}

TEST_F(ReportClientTest, EventsCarryIdentityContextsAndTheCallersStack) {
  auto client = make_client(test_options());
  corvane_report_test_capture(*client);

  auto events = of_type(record->wait_for(1, 2s), "event");
  ASSERT_EQ(events.size(), 1u);
  const ParsedEnvelope& envelope = events[0];
  const Json& event = envelope.items[0].payload;
  EXPECT_EQ(envelope.header["event_id"], event["event_id"]);
  EXPECT_EQ(event["event_id"].get<std::string>().size(), 32u);
  EXPECT_EQ(envelope.header["dsn"], "https://7c9e02fd6b1a4e3f8d5c0a9b6e2f1d47@reports.example.test/14");
  EXPECT_EQ(event["release"], "corvane-desktop@0.57.0");
  EXPECT_EQ(event["environment"], "production");
  EXPECT_EQ(event["level"], "info");
  EXPECT_FALSE(event["server_name"].get<std::string>().empty());
  EXPECT_EQ(event["contexts"]["os"]["name"], "Linux");
  EXPECT_FALSE(event["contexts"]["device"]["arch"].get<std::string>().empty());
  EXPECT_EQ(event["contexts"]["trace"]["trace_id"].get<std::string>().size(), 32u);

  const Json& frames = event["threads"]["values"][0]["stacktrace"]["frames"];
  ASSERT_FALSE(frames.empty());
  // Outermost first: the innermost frame is the function that captured,
  // not the client's own code.
  EXPECT_EQ(frames.back().value("function", ""), "corvane_report_test_capture(corvane::ReportClient&)");
}

TEST_F(ReportClientTest, TheTransactionFollowsTheSampleRate) {
  for (float rate : {1.0f, 0.0f}) {
    SCOPED_TRACE(rate);
    record = std::make_shared<RecordedEnvelopes>();
    auto client = make_client(test_options(rate));
    client->set_tag("runtime", "desktop-core");
    auto startup = client->start_transaction("app.startup", "app.lifecycle");
    EXPECT_EQ(startup->name(), "app.startup");
    EXPECT_FALSE(startup->finished());
    startup->finish();
    EXPECT_TRUE(startup->finished());
    startup->finish();
    client->capture_message("errors are sent whatever the rate", ReportLevel::Error);

    auto envelopes = record->wait_for(rate > 0 ? 2 : 1, 2s);
    EXPECT_EQ(of_type(envelopes, "event").size(), 1u);
    auto transactions = of_type(envelopes, "transaction");
    ASSERT_EQ(transactions.size(), rate > 0 ? 1u : 0u);
    if (transactions.empty()) continue;
    const Json& transaction = transactions[0].items[0].payload;
    EXPECT_EQ(transaction["type"], "transaction");
    EXPECT_EQ(transaction["transaction"], "app.startup");
    EXPECT_EQ(transaction["contexts"]["trace"]["op"], "app.lifecycle");
    EXPECT_EQ(transaction["tags"]["runtime"], "desktop-core");
    EXPECT_EQ(transaction["release"], "corvane-desktop@0.57.0");
    EXPECT_LE(transaction["start_timestamp"].get<double>(), transaction["timestamp"].get<double>());
  }
}

TEST_F(ReportClientTest, AFullLogBatchGoesOutWithoutWaitingForTheInterval) {
  auto client = make_client(test_options());
  struct Case {
    unsigned level;
    const char* name;
  } levels[] = {{2, "info"}, {3, "warn"}, {4, "error"}, {0, "trace"}, {5, "fatal"}, {9, "fatal"}};
  for (const auto& c : levels) client->log(c.level, std::string("level ") + c.name);
  for (std::size_t i = std::size(levels); i < kLogBatchSize; ++i) client->log(2, "filler " + std::to_string(i));

  auto logs = of_type(record->wait_for(1, 2s), "log");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].items[0].header["item_count"], 100);
  const Json& items = logs[0].items[0].payload["items"];
  ASSERT_EQ(items.size(), 100u);
  for (std::size_t i = 0; i < std::size(levels); ++i) {
    EXPECT_EQ(items[i]["level"], levels[i].name);
    EXPECT_EQ(items[i]["body"], std::string("level ") + levels[i].name);
  }
  const Json& attributes = items[0]["attributes"];
  EXPECT_EQ(attributes["sentry.environment"]["value"], "production");
  EXPECT_EQ(attributes["sentry.release"]["value"], "corvane-desktop@0.57.0");
  EXPECT_EQ(attributes["sentry.sdk.name"]["value"], "corvane.reports");
  EXPECT_EQ(attributes["os.name"]["value"], "Linux");
  EXPECT_EQ(items[0]["trace_id"].get<std::string>().size(), 32u);
}

TEST_F(ReportClientTest, LogLinesBecomeTheLastHundredBreadcrumbs) {
  auto client = make_client(test_options());
  for (int i = 0; i < 150; ++i) client->log(3, "line " + std::to_string(i));
  client->capture_message("after the lines", ReportLevel::Error);

  auto events = of_type(record->wait_for(2, 2s), "event");
  ASSERT_EQ(events.size(), 1u);
  const Json& crumbs = events[0].items[0].payload["breadcrumbs"]["values"];
  ASSERT_EQ(crumbs.size(), 100u);
  EXPECT_EQ(crumbs.front()["message"], "line 50");
  EXPECT_EQ(crumbs.back()["message"], "line 149");
  EXPECT_EQ(crumbs.back()["level"], "warning");
}

// A transport whose sends wait until the test lets them go.
class StalledTransport final : public ReportTransport {
 public:
  explicit StalledTransport(std::shared_future<void> released) : released_(std::move(released)) {}
  void send(std::string) override { released_.wait(); }
  bool flush(std::chrono::milliseconds) override { return true; }

 private:
  std::shared_future<void> released_;
};

TEST(ReportClientLogs, LoggingNeverWaitsForTheTransport) {
  std::promise<void> release;
  auto client =
      std::make_shared<ReportClient>(test_options(), std::make_unique<StalledTransport>(release.get_future().share()));
  auto logging = std::async(std::launch::async, [&] {
    for (int i = 0; i < 5 * static_cast<int>(kLogBatchSize); ++i) client->log(2, "line");
  });
  // Logging that waited for the transport would not end before the release:
  // the bound only has to outlast a loaded machine.
  EXPECT_EQ(logging.wait_for(60s), std::future_status::ready);
  release.set_value();
  logging.wait();
}

}  // namespace
}  // namespace corvane
