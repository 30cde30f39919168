#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace corvane {

// How the calling thread can be put ahead of ordinary work. Each answers
// whether the system allowed it.
struct PriorityCalls {
  // The real-time round-robin class at its lowest levels: ahead of every
  // ordinary thread, behind the sound server's.
  std::function<bool()> realtime;
  // A lower nice value: a larger share of a busy core, and the core sooner
  // on waking.
  std::function<bool()> lower_nice;
};

// The calls on Linux, for the thread that makes them.
PriorityCalls this_thread_priority_calls();

enum class RaisedPriority { realtime, lower_nice, ordinary };

// Raises threads that must answer at once while a game keeps every core
// busy: the real-time class where the system allows it, else a lower nice
// value, else the thread stays as it is and that is told once for the
// process, not once per thread.
class PriorityRaiser {
 public:
  PriorityRaiser(PriorityCalls calls, std::function<void(const std::string& line)> tell);

  // Raises the calling thread; `thread_name` is its whole name, for the line.
  RaisedPriority raise(const std::string& thread_name);

 private:
  PriorityCalls calls_;
  std::function<void(const std::string&)> tell_;
  std::atomic<bool> told_{false};
};

}  // namespace corvane
