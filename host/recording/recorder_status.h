#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "recording/recorder_log.h"
#include "recording/video_sample_clock.h"

namespace corvane {

// The monotonic clock and the log line of one recording's timing. The real
// ones read the steady clock and write to standard error and the diagnostic
// log; tests give a fake clock and collect the lines.
struct RecorderEnvironment {
  std::function<SteadyClock::time_point()> now = [] { return SteadyClock::now(); };
  // (level, text after the "bodycam recorder: " prefix)
  std::function<void(unsigned level, const std::string& text)> log = recorder_log;
};

// The recorder's timed steps, as the watchdog sees them.
enum class RecorderStage : std::uint8_t {
  Idle = 0,
  Open = 1,
  Write = 2,
  Rotate = 3,
  ClipFlush = 4,
};

// "idle", "open", "write", "rotate", "clip flush"; every unknown value reads
// as "idle".
const char* stage_name(std::uint8_t stage);

// What the commands, the recorder thread and its watchdog share about one
// recording.
struct RecorderStatus {
  explicit RecorderStatus(RecorderEnvironment environment);

  const RecorderEnvironment environment;
  // When the recording was started; stage times count from here.
  const SteadyClock::time_point base;
  // Clip lengths asked for by save_clip (0: the configured length), taken
  // whole by the loop.
  std::mutex clip_requests_mutex;
  std::vector<std::uint32_t> clip_requests;
  // Pictures the intake could not hand over since the loop's last report.
  std::atomic<std::uint64_t> dropped_frames{0};
  // Milliseconds from `base` at which the current stage began.
  std::atomic<std::uint64_t> stage_since{0};
  std::atomic<std::uint8_t> stage{0};

  // Milliseconds from `base` to now, 0 for a clock that went back.
  std::uint64_t elapsed_ms() const;
};

// The instants of the markers set during a recording, in the order set.
struct MarkerList {
  std::mutex mutex;
  std::vector<SteadyClock::time_point> markers;
};

// Set once the recorder's loop has ended. Setting it also wakes a watchdog
// waiting between two checks, so that its thread ends, and is joined, at
// once.
class FinishedFlag {
 public:
  void set();
  bool is_set() const { return set_.load(); }
  // Waits for the period, or less when the flag is set meanwhile.
  void wait_for(std::chrono::milliseconds period);

 private:
  std::atomic<bool> set_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
};

// Marks the start of a timed step; the answer is for leave_stage.
SteadyClock::time_point enter_stage(RecorderStatus& status, RecorderStage stage);
// Ends the step; one that took 250 ms or more is logged as slow (a warning).
void leave_stage(RecorderStatus& status, SteadyClock::time_point started);

// The body of "bodycam-recorder-watchdog": checks the stage after every
// `sleep` of 1 s and logs a stage that has lasted 3 s as stuck (an error),
// then again every further 10 s of the same entry, until the flag is set.
// It only reports; it never interrupts the recorder.
void recorder_watchdog(const RecorderStatus& status, const FinishedFlag& finished,
                       const std::function<void(std::chrono::milliseconds)>& sleep);

}  // namespace corvane
