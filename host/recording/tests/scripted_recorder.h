#pragma once

// A recorder loop for the tests of the recorder's commands and intake: it
// notes the config it was started with, waits while the test holds it,
// then either gives up at once or takes messages until Stop, and sends an
// event as it ends. A fake clock and collected log lines come with it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "recording/recording_session.h"

namespace corvane {

class ScriptedRecorder {
 public:
  // The loop waits before its first receive until released.
  void hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    changed_.notify_all();
  }
  // The next loops end at once, as a recorder that could never open a file.
  void give_up() {
    std::lock_guard lock(mutex_);
    give_up_ = true;
  }

  RecorderParts parts() {
    RecorderParts parts;
    parts.loop = [this](RecorderReceiver& receiver, const RecordingConfig& config, const std::filesystem::path&,
                        MarkerList&, RecorderStatus&,
                        const RecorderEventSink& events) { run(receiver, config, events); };
    parts.events = [this](const std::string& name, const nimbra::Json&) {
      std::lock_guard lock(mutex_);
      events_.push_back(name);
    };
    parts.environment.now = [this] { return SteadyClock::time_point(std::chrono::milliseconds(now_ms.load())); };
    parts.environment.log = [this](unsigned level, const std::string& text) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(level, text);
    };
    return parts;
  }

  // Waits, within a bound, until `count` loops have ended.
  bool wait_for_ends(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return ends_ >= count; });
  }
  // Waits, within a bound, until `count` loops have started.
  bool wait_for_starts(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return configs_.size() >= count; });
  }

  std::vector<RecordingConfig> configs() {
    std::lock_guard lock(mutex_);
    return configs_;
  }
  std::vector<RecorderMessage> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  std::vector<std::string> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<std::pair<unsigned, std::string>> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

  std::atomic<std::int64_t> now_ms{1'000'000};

 private:
  void run(RecorderReceiver& receiver, const RecordingConfig& config, const RecorderEventSink& events) {
    bool give_up = false;
    {
      std::unique_lock lock(mutex_);
      configs_.push_back(config);
      changed_.notify_all();
      changed_.wait(lock, [this] { return !held_; });
      give_up = give_up_;
    }
    if (give_up) {
      events(kRecordingEndedEvent, recording_ended_payload("open failed"));
    } else {
      while (auto message = receiver.receive()) {
        bool stop = std::holds_alternative<RecorderStop>(*message);
        {
          std::lock_guard lock(mutex_);
          received_.push_back(std::move(*message));
        }
        if (stop) break;
      }
      events(kRecordingFileEvent, recording_saved_payload("last.mp4"));
    }
    std::lock_guard lock(mutex_);
    ++ends_;
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool give_up_ = false;
  std::size_t ends_ = 0;
  std::vector<RecordingConfig> configs_;
  std::vector<RecorderMessage> received_;
  std::vector<std::string> events_;
  std::vector<std::pair<unsigned, std::string>> lines_;
};

// Waits, within a bound, until the session's loop has ended.
inline bool wait_until_finished(RecordingState& state) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (recorder_active(state)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace corvane
