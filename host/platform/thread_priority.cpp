#include "platform/thread_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <utility>

namespace corvane {

namespace {

// Low on purpose: the sound server's own threads, which run the devices,
// stay ahead of these.
constexpr int kRealtimeLevel = 2;
constexpr int kRaisedNice = -10;

}  // namespace

PriorityCalls this_thread_priority_calls() {
  return PriorityCalls{
      [] {
        sched_param level{};
        level.sched_priority = kRealtimeLevel;
        return pthread_setschedparam(pthread_self(), SCHED_RR, &level) == 0;
      },
      // On Linux a thread id names that thread alone.
      [] { return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kRaisedNice) == 0; },
  };
}

PriorityRaiser::PriorityRaiser(PriorityCalls calls, std::function<void(const std::string&)> tell)
    : calls_(std::move(calls)), tell_(std::move(tell)) {}

RaisedPriority PriorityRaiser::raise(const std::string& thread_name) {
  if (calls_.realtime()) return RaisedPriority::realtime;
  if (calls_.lower_nice()) return RaisedPriority::lower_nice;
  if (!told_.exchange(true)) {
    tell_("thread priority: the system allows no raised priority (first refused: \"" + thread_name +
          "\"); the key and hit-test threads run at the ordinary priority and may wait for a busy core");
  }
  return RaisedPriority::ordinary;
}

}  // namespace corvane
