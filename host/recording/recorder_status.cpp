#include "recording/recorder_status.h"

#include <optional>

#include "app/error_reports.h"

namespace corvane {

namespace {

using namespace std::chrono_literals;

constexpr auto kSlowStage = 250ms;
constexpr std::uint64_t kStuckAfterMs = 3000;
constexpr std::uint64_t kStuckRepeatSeconds = 10;

}  // namespace

const char* stage_name(std::uint8_t stage) {
  switch (static_cast<RecorderStage>(stage)) {
    case RecorderStage::Open:
      return "open";
    case RecorderStage::Write:
      return "write";
    case RecorderStage::Rotate:
      return "rotate";
    case RecorderStage::ClipFlush:
      return "clip flush";
    default:
      return "idle";
  }
}

RecorderStatus::RecorderStatus(RecorderEnvironment environment)
    : environment(std::move(environment)), base(this->environment.now()) {}

std::uint64_t RecorderStatus::elapsed_ms() const {
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(environment.now() - base).count();
  return elapsed > 0 ? static_cast<std::uint64_t>(elapsed) : 0;
}

void FinishedFlag::set() {
  {
    std::lock_guard lock(mutex_);
    set_ = true;
  }
  changed_.notify_all();
}

void FinishedFlag::wait_for(std::chrono::milliseconds period) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, period, [this] { return set_.load(); });
}

SteadyClock::time_point enter_stage(RecorderStatus& status, RecorderStage stage) {
  status.stage_since = status.elapsed_ms();
  status.stage = static_cast<std::uint8_t>(stage);
  return status.environment.now();
}

void leave_stage(RecorderStatus& status, SteadyClock::time_point started) {
  std::uint8_t left = status.stage.exchange(static_cast<std::uint8_t>(RecorderStage::Idle));
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(status.environment.now() - started);
  if (took < kSlowStage) return;
  status.environment.log(kDiagWarning,
                         std::string("slow ") + stage_name(left) + ": " + std::to_string(took.count()) + " ms");
}

void recorder_watchdog(const RecorderStatus& status, const FinishedFlag& finished,
                       const std::function<void(std::chrono::milliseconds)>& sleep) {
  // The stage entry last reported, known by when it began, and the age then.
  std::optional<std::uint64_t> reported_since;
  std::uint64_t reported_seconds = 0;
  while (!finished.is_set()) {
    sleep(1s);
    std::uint8_t stage = status.stage;
    // Values outside the table read as idle, like their name.
    if (stage < static_cast<std::uint8_t>(RecorderStage::Open) ||
        stage > static_cast<std::uint8_t>(RecorderStage::ClipFlush)) {
      continue;
    }
    std::uint64_t now_ms = status.elapsed_ms();
    std::uint64_t since = status.stage_since;
    std::uint64_t age_ms = now_ms > since ? now_ms - since : 0;
    if (age_ms < kStuckAfterMs) continue;
    std::uint64_t seconds = age_ms / 1000;
    if (reported_since == since && seconds < reported_seconds + kStuckRepeatSeconds) continue;
    status.environment.log(kDiagError,
                           std::string("stuck in ") + stage_name(stage) + " for " + std::to_string(seconds) + " s");
    reported_since = since;
    reported_seconds = seconds;
  }
}

}  // namespace corvane
