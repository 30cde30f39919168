#include "nimbra/stacking.h"

#include <gtest/gtest.h>

#include <string>

namespace nimbra {
namespace {

// A stacking order written bottom to top: K a kept window, C a covering
// one, o one that covers nothing (unmapped, or another override-redirect
// window); each window's id is its place plus one.
std::vector<StackedWindow> stack(const std::string& order) {
  std::vector<StackedWindow> windows;
  for (char c : order) {
    windows.push_back(StackedWindow{static_cast<std::uint32_t>(windows.size() + 1), c == 'K', c == 'C'});
  }
  return windows;
}

TEST(KeptWindowsToRaise, RaisesEveryKeptWindowInItsOrderOnlyWhenSomethingCoversOne) {
  struct Case {
    const char* order;
    std::vector<std::uint32_t> raise;
  } cases[] = {
      {"", {}},
      {"CC", {}},
      {"CCK", {}},
      {"CKoo", {}},
      {"CKK", {}},
      // The game raised, or gone fullscreen, above the HUD.
      {"CKC", {2}},
      {"KC", {1}},
      // Two kept windows keep their order; one below a covering window is enough.
      {"KCK", {1, 3}},
      {"CKKC", {2, 3}},
      {"oKoKoC", {2, 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(kept_windows_to_raise(stack(c.order)), c.raise) << c.order;
}

}  // namespace
}  // namespace nimbra
