#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "envelope_reader.h"
#include "loopback_ingest.h"
#include "reports/curl_transport.h"
#include "reports/report_client.h"

extern char** environ;

namespace corvane {
namespace {

using namespace std::chrono_literals;
using nimbra::Json;

constexpr const char* kProxyVariables[] = {"HTTP_PROXY",  "http_proxy", "HTTPS_PROXY",
                                           "https_proxy", "NO_PROXY",   "no_proxy"};

class IngestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kProxyVariables) unsetenv(name);
  }

  std::shared_ptr<ReportClient> client_for(const LoopbackIngest& ingest) {
    ReportOptions options;
    options.dsn = *parse_dsn(ingest.dsn());
    options.release = "corvane-desktop@0.57.0";
    options.environment = "production";
    options.client_name = "corvane.reports";
    options.client_version = "0.57.0";
    auto transport = make_curl_transport(*options.dsn, "corvane.reports/0.57.0");
    return std::make_shared<ReportClient>(std::move(options), std::move(transport));
  }

  static std::vector<std::string> bodies(const std::vector<IngestRequest>& requests) {
    std::vector<std::string> texts;
    for (const auto& request : requests) texts.push_back(request.body);
    return texts;
  }
};

TEST_F(IngestTest, EventTransactionAndLogsReachTheServiceOverPlainHttp) {
  LoopbackIngest ingest;
  auto client = client_for(ingest);
  client->set_tag("runtime", "desktop-core");
  EventScope scope;
  scope.tags["unclean_exit"] = "true";
  client->capture_message("delivered", ReportLevel::Warning, scope);
  client->start_transaction("app.startup", "app.lifecycle")->finish();
  client->log(2, "one diagnostic line");
  EXPECT_TRUE(client->flush(5s));

  auto requests = ingest.wait_for(3, 5s);
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.target, "/api/14/envelope/");
    EXPECT_EQ(request.content_type, "application/x-sentry-envelope");
    EXPECT_EQ(request.auth,
              "Sentry sentry_version=7, sentry_client=corvane.reports/0.57.0, "
              "sentry_key=7c9e02fd6b1a4e3f8d5c0a9b6e2f1d47");
  }
  auto events = of_type(bodies(requests), "event");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].items[0].payload["message"]["formatted"], "delivered");
  EXPECT_EQ(events[0].items[0].payload["tags"], (Json{{"runtime", "desktop-core"}, {"unclean_exit", "true"}}));
  auto transactions = of_type(bodies(requests), "transaction");
  ASSERT_EQ(transactions.size(), 1u);
  EXPECT_EQ(transactions[0].items[0].payload["transaction"], "app.startup");
  auto logs = of_type(bodies(requests), "log");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].items[0].payload["items"][0]["body"], "one diagnostic line");
  EXPECT_EQ(logs[0].items[0].payload["items"][0]["level"], "info");
}

// When the interval ends is the batch's to tell, on its own clock (see its
// tests); here the sending thread keeps a lone line back and then sends it.
TEST_F(IngestTest, ALoneLogLineWaitsForTheBatchIntervalAndThenGoesOut) {
  LoopbackIngest ingest;
  auto client = client_for(ingest);
  client->log(3, "waits for its batch");
  EXPECT_TRUE(ingest.wait_for(1, 3s).empty());
  auto requests = ingest.wait_for(1, 60s);
  ASSERT_EQ(requests.size(), 1u);
  auto logs = of_type(bodies(requests), "log");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].items[0].payload["items"][0]["level"], "warn");
}

TEST_F(IngestTest, ARateLimitedServicePausesSending) {
  LoopbackIngest ingest(429, 60);
  auto client = client_for(ingest);
  client->capture_message("answered 429", ReportLevel::Error);
  EXPECT_TRUE(client->flush(5s));
  client->capture_message("dropped during the pause", ReportLevel::Error);
  EXPECT_TRUE(client->flush(5s));
  EXPECT_EQ(ingest.wait_for(2, 500ms).size(), 1u);
}

TEST_F(IngestTest, PlainHttpGoesThroughTheProxyVariables) {
  for (const char* variable : {"HTTP_PROXY", "http_proxy"}) {
    SCOPED_TRACE(variable);
    LoopbackIngest ingest;
    LoopbackIngest proxy;
    setenv(variable, ("http://127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
    auto client = client_for(ingest);
    unsetenv(variable);
    client->capture_message("through the proxy", ReportLevel::Error);
    EXPECT_TRUE(client->flush(5s));
    auto proxied = proxy.wait_for(1, 5s);
    ASSERT_EQ(proxied.size(), 1u);
    EXPECT_EQ(proxied[0].target, "http://127.0.0.1:" + std::to_string(ingest.port()) + "/api/14/envelope/");
    EXPECT_TRUE(ingest.wait_for(1, 0ms).empty());
  }
}

struct ChildResult {
  int status = 0;
  std::string errors;
};

// Runs the crash child with `environment` added and waits at most 60 s.
ChildResult run_crash_child(const std::vector<std::pair<const char*, const char*>>& environment) {
  for (const auto& [name, value] : environment) setenv(name, value, 1);
  std::string errors_path = testing::TempDir() + "crash_child_errors.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char* argv[] = {const_cast<char*>(REPORT_CRASH_CHILD), nullptr};
  pid_t child = 0;
  int spawned = posix_spawn(&child, REPORT_CRASH_CHILD, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  for (const auto& [name, value] : environment) unsetenv(name);
  EXPECT_EQ(spawned, 0);
  ChildResult result;
  if (spawned != 0) return result;
  for (auto until = std::chrono::steady_clock::now() + 60s; waitpid(child, &result.status, WNOHANG) == 0;) {
    if (std::chrono::steady_clock::now() > until) {
      kill(child, SIGKILL);
      waitpid(child, &result.status, 0);
      ADD_FAILURE() << "the crash child did not end";
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  std::ifstream in(errors_path);
  result.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return result;
}

TEST_F(IngestTest, AnExceptionEscapingAHostThreadIsReportedBeforeTheProcessEnds) {
  struct Case {
    const char* sample_rate;
    std::size_t transactions;
  } cases[] = {{"1", 1}, {"0", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sample_rate);
    LoopbackIngest ingest;
    std::string dsn = ingest.dsn();
    ChildResult child = run_crash_child({{"SENTRY_DSN", dsn.c_str()}, {"SENTRY_TRACES_SAMPLE_RATE", c.sample_rate}});
    ASSERT_TRUE(WIFSIGNALED(child.status)) << child.errors;
    EXPECT_EQ(WTERMSIG(child.status), SIGABRT);
    // The standard handler still runs after the report.
    EXPECT_NE(child.errors.find("what():  worker failed on purpose"), std::string::npos) << child.errors;

    auto requests = ingest.wait_for(2 + c.transactions, 2s);
    EXPECT_EQ(of_type(bodies(requests), "transaction").size(), c.transactions);
    auto logs = of_type(bodies(requests), "log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].items[0].payload["items"][0]["body"], "about to fail");

    auto events = of_type(bodies(requests), "event");
    ASSERT_EQ(events.size(), 1u);
    const Json& event = events[0].items[0].payload;
    EXPECT_EQ(event["level"], "fatal");
    EXPECT_EQ(event["release"], "corvane-desktop@0.57.0");
    EXPECT_EQ(event["tags"]["runtime"], "desktop-core");
    EXPECT_EQ(event["threads"]["values"][0]["name"], "crash-worker");
    EXPECT_EQ(event["breadcrumbs"]["values"][0]["message"], "about to fail");
    const Json& exception = event["exception"]["values"][0];
    EXPECT_EQ(exception["type"], "std::runtime_error");
    EXPECT_EQ(exception["value"], "worker failed on purpose");
    EXPECT_EQ(exception["mechanism"]["handled"], false);
    bool names_the_thrower = false;
    for (const Json& frame : exception["stacktrace"]["frames"]) {
      names_the_thrower |= frame.value("function", "") == "corvane_crash_child_fail()";
    }
    EXPECT_TRUE(names_the_thrower) << exception["stacktrace"].dump(2);
  }
}

}  // namespace
}  // namespace corvane
