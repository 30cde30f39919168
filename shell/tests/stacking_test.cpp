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

const std::vector<ScreenBox> kTwoMonitors = {{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}};

TEST(MonitorOf, IsTheMonitorHoldingTheWindowsCentreElseTheFirst) {
  EXPECT_EQ(monitor_of({100, 100, 800, 600}, kTwoMonitors), &kTwoMonitors[0]);
  // Mostly on the second monitor: its centre is there.
  EXPECT_EQ(monitor_of({1800, 100, 1000, 600}, kTwoMonitors), &kTwoMonitors[1]);
  EXPECT_EQ(monitor_of({-5000, -5000, 10, 10}, kTwoMonitors), &kTwoMonitors[0]);
  EXPECT_EQ(monitor_of({0, 0, 10, 10}, {}), nullptr);
}

TEST(OverrideRedirectCovers, OnlyAWindowFullScreenOnTheKeptMonitorWhileTheScreenSaverIsOff) {
  const ScreenBox& second = kTwoMonitors[1];
  struct Case {
    ScreenBox window;
    bool screen_saver_on;
    bool covers;
  } cases[] = {
      {{1920, 0, 2560, 1440}, false, true},
      // Larger than the monitor: a game spanning both.
      {{0, 0, 4480, 1440}, false, true},
      // A menu, a tooltip, a full-screen window of the other monitor, one a pixel short.
      {{2000, 100, 200, 300}, false, false},
      {{0, 0, 1920, 1080}, false, false},
      {{1920, 0, 2559, 1440}, false, false},
      {{1921, 0, 2560, 1440}, false, false},
      // A screen locker.
      {{1920, 0, 2560, 1440}, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(override_redirect_covers(c.window, second, c.screen_saver_on), c.covers)
        << c.window.x << "," << c.window.y << " " << c.window.width << "x" << c.window.height;
  }
}

TEST(RaisePace, KeepsRaisesTheGapApart) {
  using namespace std::chrono_literals;
  RaisePace pace(50ms);
  RaisePace::Clock::time_point start{1h};
  EXPECT_EQ(pace.wait(start), 0ms);
  pace.raised(start);
  EXPECT_EQ(pace.wait(start), 50ms);
  EXPECT_EQ(pace.wait(start + 20ms), 30ms);
  EXPECT_EQ(pace.wait(start + 50ms), 0ms);
  pace.raised(start + 70ms);
  EXPECT_EQ(pace.wait(start + 100ms), 20ms);
  EXPECT_EQ(pace.wait(start + 10s), 0ms);
}

}  // namespace
}  // namespace nimbra
