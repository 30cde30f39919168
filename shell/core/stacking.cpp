#include "nimbra/stacking.h"

#include <algorithm>

namespace nimbra {

std::vector<std::uint32_t> kept_windows_to_raise(const std::vector<StackedWindow>& bottom_to_top) {
  auto lowest_kept =
      std::find_if(bottom_to_top.begin(), bottom_to_top.end(), [](const StackedWindow& w) { return w.kept; });
  bool covered = std::any_of(lowest_kept, bottom_to_top.end(), [](const StackedWindow& w) { return w.covers; });
  std::vector<std::uint32_t> raise;
  if (!covered) return raise;
  for (auto it = lowest_kept; it != bottom_to_top.end(); ++it) {
    if (it->kept) raise.push_back(it->id);
  }
  return raise;
}

const ScreenBox* monitor_of(const ScreenBox& window, const std::vector<ScreenBox>& monitors) {
  long centre_x = window.x + window.width / 2;
  long centre_y = window.y + window.height / 2;
  for (const ScreenBox& monitor : monitors) {
    if (centre_x >= monitor.x && centre_x < static_cast<long>(monitor.x) + monitor.width && centre_y >= monitor.y &&
        centre_y < static_cast<long>(monitor.y) + monitor.height) {
      return &monitor;
    }
  }
  return monitors.empty() ? nullptr : &monitors.front();
}

bool override_redirect_covers(const ScreenBox& window, const ScreenBox& kept_monitor, bool screen_saver_on) {
  if (screen_saver_on) return false;
  return window.x <= kept_monitor.x && window.y <= kept_monitor.y &&
         static_cast<long>(window.x) + window.width >= static_cast<long>(kept_monitor.x) + kept_monitor.width &&
         static_cast<long>(window.y) + window.height >= static_cast<long>(kept_monitor.y) + kept_monitor.height;
}

RaisePace::Clock::duration RaisePace::wait(Clock::time_point now) const {
  if (last_ == Clock::time_point::min() || now - last_ >= gap_) return Clock::duration::zero();
  return gap_ - (now - last_);
}

}  // namespace nimbra
