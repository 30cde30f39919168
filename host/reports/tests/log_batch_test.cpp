#include "reports/log_batch.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace std::chrono_literals;

TEST(LogBatch, GoesOutAtOneHundredItemsOrFiveSecondsAfterThePreviousSend) {
  struct Step {
    int add;                       // items added first
    std::chrono::milliseconds at;  // then the batch is asked at this time
    std::size_t sent;              // and gives this many
  };
  struct Scenario {
    const char* name;
    std::vector<Step> steps;
  } scenarios[] = {
      {"a full batch goes at once", {{99, 100ms, 0}, {0, 4999ms, 0}, {1, 4999ms, 100}, {0, 4999ms, 0}}},
      {"a partial batch waits for the interval", {{1, 0ms, 0}, {0, 4999ms, 0}, {0, 5000ms, 1}, {0, 5001ms, 0}}},
      {"the interval counts from the previous send",
       {{100, 1000ms, 100}, {1, 5999ms, 0}, {0, 6000ms, 1}, {3, 10999ms, 0}, {0, 11000ms, 3}}},
      {"more than a batch goes out a batch at a time",
       {{250, 10ms, 100}, {0, 10ms, 100}, {0, 10ms, 0}, {0, 5009ms, 0}, {0, 5010ms, 50}}},
      {"an empty interval starts the next one", {{0, 5000ms, 0}, {1, 9999ms, 0}, {0, 10000ms, 1}}},
  };
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    auto start = std::chrono::steady_clock::time_point{} + 1h;
    LogBatch batch(start);
    int next = 0;
    int expected_first = 0;
    for (const Step& step : scenario.steps) {
      for (int i = 0; i < step.add; ++i) batch.add(next++);
      auto due = batch.take_due(start + step.at);
      ASSERT_EQ(due.size(), step.sent) << "at " << step.at.count() << " ms";
      // Items keep their order across batches.
      for (const auto& item : due) EXPECT_EQ(item, expected_first++);
    }
  }
}

TEST(LogBatch, TakeAllEmptiesWhateverWaits) {
  auto start = std::chrono::steady_clock::now();
  LogBatch batch(start);
  for (int i = 0; i < 150; ++i) batch.add(i);
  EXPECT_EQ(batch.take_all().size(), 150u);
  EXPECT_TRUE(batch.take_due(start + 1h).empty());
}

}  // namespace
}  // namespace corvane
