#include "overlay/overlay_loops.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/app_flags.h"
#include "fake_backend.h"
#include "overlay/overlay_tick.h"
#include "reports/dsn.h"
#include "reports/process_client.h"
#include "reports/report_options.h"
#include "reports/tests/envelope_reader.h"
#include "reports/tests/recording_transport.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

class OverlayTickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nimbra::Context context = nimbra::one_window_context("com.example.overlay-tick");
    nimbra::WindowOptions hud;
    hud.label = "overlay-hud";
    context.windows.push_back(hud);
    app.emplace(std::move(nimbra::Builder().build(context, backend).value()));
    env.after = [this](nimbra::TaskRuntime&, std::chrono::milliseconds delay, std::function<void()> then) {
      delays.push_back(delay);
      waiting.push_back(std::move(then));
    };
    env.quitting = [this] { return quitting; };
  }

  // The fake clock: the period that is waiting ends.
  void period_passes() {
    ASSERT_FALSE(waiting.empty());
    auto then = std::move(waiting.front());
    waiting.pop_front();
    then();
  }
  int ticks(const std::string& label) const {
    int count = 0;
    for (const auto& event : backend->events_of(label)) {
      EXPECT_EQ(event.name, "overlay:tick");
      EXPECT_TRUE(event.payload.is_null());
      ++count;
    }
    return count;
  }

  std::shared_ptr<nimbra::FakeBackend> backend = std::make_shared<nimbra::FakeBackend>();
  std::optional<nimbra::App> app;
  OverlayTickEnvironment env;
  std::vector<std::chrono::milliseconds> delays;
  std::deque<std::function<void()>> waiting;
  bool quitting = false;
};

TEST_F(OverlayTickTest, EveryPeriodTicksTheMainWindowAloneUntilQuitting) {
  overlay_tick_loop(app->handle(), env);
  EXPECT_EQ(ticks("main"), 0);
  for (int i = 0; i < 3; ++i) period_passes();
  EXPECT_EQ(ticks("main"), 3);
  EXPECT_EQ(ticks("overlay-hud"), 0);

  quitting = true;
  period_passes();
  EXPECT_EQ(ticks("main"), 3);
  EXPECT_TRUE(waiting.empty());
  EXPECT_EQ(delays, std::vector<std::chrono::milliseconds>(4, 100ms));
}

TEST_F(OverlayTickTest, TheTicksEndWhenTheMainWindowIsGone) {
  overlay_tick_loop(app->handle(), env);
  period_passes();
  app->handle().get_window("main")->destroy();
  backend->pump();
  period_passes();
  EXPECT_EQ(ticks("main"), 1);
  EXPECT_TRUE(waiting.empty());
}

TEST(OverlayLoopsTest, AHitTestThreadThatCannotStartIsLoggedOnceAndStartUpGoesOn) {
  auto record = std::make_shared<RecordedEnvelopes>();
  ReportOptions options;
  options.dsn = *parse_dsn("https://7c9e02fd6b1a4e3f8d5c0a9b6e2f1d47@reports.example.test/14");
  auto client = std::make_shared<ReportClient>(std::move(options), std::make_unique<RecordingTransport>(record));
  set_process_report_client(client);
  // The tick task started beside it ends at its first wake-up.
  app_quitting = true;
  auto backend = std::make_shared<nimbra::FakeBackend>();
  nimbra::App app =
      std::move(nimbra::Builder().build(nimbra::one_window_context("com.example.loops"), backend).value());
  std::vector<std::string> started;
  auto refuse = [&started](const std::string& name, std::function<void()>) -> nimbra::Expected<std::thread> {
    started.push_back(name);
    return nimbra::make_error("Resource temporarily unavailable");
  };

  ::testing::internal::CaptureStderr();
  start_overlay_loops(app.handle(), refuse);
  std::string output = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(started, std::vector<std::string>{"overlay-hit-test"});
  const std::string line = "overlay hit-test thread failed to start: Resource temporarily unavailable";
  EXPECT_EQ(output, line + "\n");
  ASSERT_TRUE(client->flush(2s));
  auto logs = of_type(record->wait_for(1, 2s), "log");
  ASSERT_EQ(logs.size(), 1u);
  const nimbra::Json& items = logs[0].items[0].payload["items"];
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["level"], "error");
  EXPECT_EQ(items[0]["body"], line);
}

}  // namespace
}  // namespace corvane
