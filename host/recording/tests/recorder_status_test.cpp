#include "recording/recorder_status.h"

#include <gtest/gtest.h>

#include <map>

#include "app/error_reports.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::pair<unsigned, std::string>>;

// A status on a fake clock whose log lines are kept with their levels.
struct Timing {
  Timing() : status(environment()) {}
  RecorderEnvironment environment() {
    RecorderEnvironment env;
    env.now = [this] { return SteadyClock::time_point(now); };
    env.log = [this](unsigned level, const std::string& text) { lines.emplace_back(level, text); };
    return env;
  }
  // Runs the watchdog for `seconds` polls, each on a whole second of fake
  // time; `at` acts on the status after the given poll, and may move the
  // clock on within that second.
  void watch(int seconds, std::map<int, std::function<void()>> at = {}) {
    int slept = 0;
    recorder_watchdog(status, finished, [&](std::chrono::milliseconds period) {
      if (auto action = at.find(slept); action != at.end()) action->second();
      now = (now / period + 1) * period;
      if (++slept == seconds) finished.set();
    });
  }

  std::chrono::milliseconds now{5'000};
  Lines lines;
  RecorderStatus status;
  FinishedFlag finished;
};

TEST(RecorderStatusTest, StagesHaveTheirNamesAndUnknownValuesReadIdle) {
  const std::pair<std::uint8_t, const char*> cases[] = {{0, "idle"},       {1, "open"}, {2, "write"}, {3, "rotate"},
                                                        {4, "clip flush"}, {5, "idle"}, {255, "idle"}};
  for (auto [stage, name] : cases) EXPECT_STREQ(stage_name(stage), name) << int(stage);
}

TEST(RecorderStatusTest, AStageOf250MillisecondsOrMoreIsLoggedSlowAsAWarning) {
  const struct {
    RecorderStage stage;
    std::chrono::milliseconds took;
    Lines expected;
  } cases[] = {
      {RecorderStage::Write, 249ms, {}},
      {RecorderStage::Write, 250ms, {{kDiagWarning, "slow write: 250 ms"}}},
      {RecorderStage::ClipFlush, 1234ms, {{kDiagWarning, "slow clip flush: 1234 ms"}}},
  };
  for (const auto& c : cases) {
    Timing timing;
    auto started = enter_stage(timing.status, c.stage);
    EXPECT_EQ(timing.status.stage, static_cast<std::uint8_t>(c.stage));
    EXPECT_EQ(timing.status.stage_since, 0u);
    timing.now += c.took;
    leave_stage(timing.status, started);
    EXPECT_EQ(timing.status.stage, 0);
    EXPECT_EQ(timing.lines, c.expected) << c.took.count();
  }
}

TEST(RecorderStatusTest, AStageHeld25SecondsIsReportedStuckAt3_13And23Seconds) {
  Timing timing;
  enter_stage(timing.status, RecorderStage::Write);
  timing.watch(30);
  EXPECT_EQ(timing.lines, (Lines{{kDiagError, "stuck in write for 3 s"},
                                 {kDiagError, "stuck in write for 13 s"},
                                 {kDiagError, "stuck in write for 23 s"}}));
}

TEST(RecorderStatusTest, ANewEntryOfTheSameStageIsReportedAnew) {
  Timing timing;
  SteadyClock::time_point started = enter_stage(timing.status, RecorderStage::Rotate);
  timing.watch(12, {{5, [&] {
                       timing.status.stage = 0;
                       timing.lines.clear();
                       started = enter_stage(timing.status, RecorderStage::Rotate);
                     }}});
  // Entered again at 5 s: stuck at 8 s of fake time, 3 s into the new entry.
  EXPECT_EQ(timing.lines, (Lines{{kDiagError, "stuck in rotate for 3 s"}}));
}

TEST(RecorderStatusTest, A300MillisecondOpenIsOneSlowLineAndNeverStuck) {
  Timing timing;
  SteadyClock::time_point started;
  // Open from 0.8 s to 1.1 s, across a poll at 1 s.
  timing.watch(12, {{0,
                     [&] {
                       timing.now += 800ms;
                       started = enter_stage(timing.status, RecorderStage::Open);
                     }},
                    {1, [&] {
                       timing.now += 100ms;
                       leave_stage(timing.status, started);
                     }}});
  EXPECT_EQ(timing.lines, (Lines{{kDiagWarning, "slow open: 300 ms"}}));
}

}  // namespace
}  // namespace corvane
