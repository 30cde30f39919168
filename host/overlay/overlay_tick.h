#pragma once

#include <chrono>
#include <functional>

#include "app/delayed_run.h"
#include "nimbra/app.h"

namespace corvane {

inline constexpr std::chrono::milliseconds kOverlayTickPeriod{100};

struct OverlayTickEnvironment {
  DelayedRun after = run_after_on_blocking_pool;
  // The application quits for good: the ticks end.
  std::function<bool()> quitting;
};

// The overlay's heartbeat: after each period, "overlay:tick" (null) to the
// pages of "main" alone, until quitting or until "main" is gone.
void overlay_tick_loop(const nimbra::HostApp& app, const OverlayTickEnvironment& env);

}  // namespace corvane
