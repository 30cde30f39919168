#pragma once

#include <chrono>
#include <functional>

#include "nimbra/app.h"
#include "platform/cursor_position.h"

namespace corvane {

inline constexpr std::chrono::milliseconds kHitTestPeriod{33};

// One look at the cursor against the overlay's hit regions. The window of
// the regions' label lets every click through while the cursor is outside
// its rectangles (and always with none), and takes clicks inside the
// rectangles while it is in one. The window is written only when that answer
// differs from the last one applied.
void hit_test_pass(const nimbra::HostApp& app, CursorSource& cursor);

struct HitTestEnvironment {
  // Returns when the period passed or, sooner, when the pointer moved: a
  // pointer that enters a rectangle is answered at once, and the period
  // still bounds the wait for anything else (a rectangle that comes to the
  // pointer, a warp that makes no motion event).
  std::function<void(std::chrono::milliseconds)> wait;
  // The application quits for good: the loop ends.
  std::function<bool()> quitting;
};

// The body of "overlay-hit-test": a pass after each wait until quitting.
void hit_test_loop(const nimbra::HostApp& app, CursorSource& cursor, const HitTestEnvironment& env);

}  // namespace corvane
