#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace nimbra {

// One top-level window of the screen, as the window system stacks them.
struct StackedWindow {
  std::uint32_t id = 0;
  // One of the windows that must stay above all others.
  bool kept = false;
  // A shown window of another program's or the window manager's making that
  // covers what is below it: a kept window must be above it.
  bool covers = false;
};

// The kept windows to raise to the top, lowest first so that they keep
// their order among themselves, given the screen's windows from the bottom
// to the top. None when every covering window is already below every kept
// one: raising then would only wake the window manager for nothing.
std::vector<std::uint32_t> kept_windows_to_raise(const std::vector<StackedWindow>& bottom_to_top);

// A rectangle of the screen, in its pixels.
struct ScreenBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The monitor a window is on: the one that holds its centre, else the
// first; none when there are no monitors.
const ScreenBox* monitor_of(const ScreenBox& window, const std::vector<ScreenBox>& monitors);

// Whether a shown override-redirect window covers the kept windows: only as
// a game does that bypasses the window manager, full-screen on the kept
// windows' monitor, and never while the screen saver is on (a screen locker
// is such a window too). Menus, tooltips and other programs' overlays are
// left alone: raising above them could start a raising match with no end.
bool override_redirect_covers(const ScreenBox& window, const ScreenBox& kept_monitor, bool screen_saver_on);

// Keeps raises at least a gap apart, so that a window that raises itself
// again at once makes a bounded number of raises, not a busy loop.
class RaisePace {
 public:
  using Clock = std::chrono::steady_clock;
  explicit RaisePace(Clock::duration gap) : gap_(gap) {}

  // How long from `now` until a raise may happen; zero when it may now.
  Clock::duration wait(Clock::time_point now) const;
  void raised(Clock::time_point now) { last_ = now; }

 private:
  Clock::duration gap_;
  Clock::time_point last_ = Clock::time_point::min();
};

}  // namespace nimbra
