#include "overlay/hit_test_loop.h"

#include <algorithm>

#include "overlay/hit_regions.h"

namespace corvane {

namespace {

constexpr std::uint8_t kClickThrough = 1;
constexpr std::uint8_t kTakesClicks = 2;

bool inside(const HitRect& rect, const nimbra::CursorPosition& cursor) {
  return cursor.x >= rect.x && cursor.x < rect.x + rect.w && cursor.y >= rect.y && cursor.y < rect.y + rect.h;
}

std::vector<nimbra::Rect> screen_rects(const std::vector<HitRect>& rects) {
  std::vector<nimbra::Rect> screen;
  for (const HitRect& rect : rects) screen.push_back(nimbra::Rect{rect.x, rect.y, rect.w, rect.h});
  return screen;
}

}  // namespace

void hit_test_pass(const nimbra::HostApp& app, CursorSource& cursor) {
  // A copy: the lock is never held across a window call.
  std::optional<HitRegions> regions = hit_regions();
  if (!regions) return;
  // Already click-through with nothing to take clicks: not even a lookup.
  if (regions->rects.empty() && hit_test_state == kClickThrough) return;
  auto window = app.get_window(regions->label);
  if (!window) {
    // Applied afresh once the window exists.
    hit_test_state = 0;
    return;
  }
  std::uint8_t wanted = kClickThrough;
  if (!regions->rects.empty()) {
    auto position = cursor.read();
    if (!position) return;
    bool over_a_rect = std::any_of(regions->rects.begin(), regions->rects.end(),
                                   [&](const HitRect& rect) { return inside(rect, *position); });
    if (over_a_rect) wanted = kTakesClicks;
  }
  if (hit_test_state.exchange(wanted) == wanted) return;
  // Failures are not retried: the window is gone or going, and a new list
  // for a new one applies afresh.
  if (wanted == kClickThrough) {
    window->set_ignore_cursor_events(true);
  } else {
    // Only the rectangles, so that a click beside the one under the cursor
    // still reaches the game.
    window->apply([rects = screen_rects(regions->rects)](nimbra::NativeWindow& native) {
      return native.set_input_region(rects);
    });
    // A new list that came between the copy and the swap had its reset
    // undone by the swap, and the window got the old rectangles: the next
    // pass applies the new ones.
    std::optional<HitRegions> now = hit_regions();
    if (!now || now->label != regions->label || now->rects != regions->rects) hit_test_state = 0;
  }
}

void hit_test_loop(const nimbra::HostApp& app, CursorSource& cursor, const HitTestEnvironment& env) {
  for (;;) {
    env.wait(kHitTestPeriod);
    if (env.quitting()) return;
    hit_test_pass(app, cursor);
  }
}

}  // namespace corvane
