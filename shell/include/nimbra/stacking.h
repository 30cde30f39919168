#pragma once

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

}  // namespace nimbra
