#include "platform/thread_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace corvane {
namespace {

struct Case {
  const char* what;
  bool realtime_allowed;
  bool nice_allowed;
  RaisedPriority expected;
  int nice_calls;
};

TEST(PriorityRaiserTest, TakesTheStrongestClassTheSystemAllows) {
  const Case cases[] = {
      {"real-time allowed", true, true, RaisedPriority::realtime, 0},
      {"only a lower nice", false, true, RaisedPriority::lower_nice, 1},
      {"neither", false, false, RaisedPriority::ordinary, 1},
  };
  for (const Case& c : cases) {
    int nice_calls = 0;
    std::vector<std::string> told;
    PriorityRaiser raiser({[&] { return c.realtime_allowed; },
                           [&] {
                             ++nice_calls;
                             return c.nice_allowed;
                           }},
                          [&](const std::string& line) { told.push_back(line); });
    EXPECT_EQ(raiser.raise("global-keys"), c.expected) << c.what;
    EXPECT_EQ(nice_calls, c.nice_calls) << c.what;
    EXPECT_EQ(told.size(), c.expected == RaisedPriority::ordinary ? 1u : 0u) << c.what;
  }
}

TEST(PriorityRaiserTest, ARefusalIsToldOnceForEveryThreadAfterIt) {
  std::vector<std::string> told;
  PriorityRaiser raiser({[] { return false; }, [] { return false; }},
                        [&](const std::string& line) { told.push_back(line); });
  for (const char* name : {"global-keys-emit", "global-keys", "global-keys-watchdog", "overlay-hit-test"}) {
    EXPECT_EQ(raiser.raise(name), RaisedPriority::ordinary);
  }
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("\"global-keys-emit\""), std::string::npos) << told[0];
}

// The system's calls change the thread that makes them, never the process's
// other threads. Where the system refuses a call, there is nothing to look at.
TEST(ThisThreadPriorityCallsTest, ChangeTheCallingThreadAlone) {
  const pid_t main_thread = gettid();
  const int main_nice = getpriority(PRIO_PROCESS, static_cast<id_t>(main_thread));
  bool realtime = false;
  int policy = -1;
  bool nice = false;
  int nice_value = 0;
  std::thread([&] {
    PriorityCalls calls = this_thread_priority_calls();
    nice = calls.lower_nice();
    nice_value = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    realtime = calls.realtime();
    sched_param level{};
    pthread_getschedparam(pthread_self(), &policy, &level);
  }).join();
  if (realtime) {
    EXPECT_EQ(policy, SCHED_RR);
  }
  if (nice) {
    EXPECT_LT(nice_value, main_nice);
  }
  int main_policy = -1;
  sched_param main_level{};
  pthread_getschedparam(pthread_self(), &main_policy, &main_level);
  EXPECT_EQ(main_policy, SCHED_OTHER);
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(main_thread)), main_nice);
  if (!realtime && !nice) GTEST_SKIP() << "the system allows neither call here";
}

}  // namespace
}  // namespace corvane
