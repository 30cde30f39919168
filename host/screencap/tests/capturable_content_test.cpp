#include "screencap/capturable_content.h"

#include <gtest/gtest.h>

#include "screencap/capture_fake.h"

namespace corvane::screencap {
namespace {

void add_content(FakeCaptureBackend& backend) {
  backend.display_list = {{0, {0, 0, 1920, 1080}}, {1, {1920, -200, 3200, 824}}};
  backend.windows = {{11, {{10, 20, 310, 220}, true}}, {12, {{0, 0, 50, 50}, false}}, {13, {{5, 5, 6, 6}, true}}};
}

TEST(CapturableContent, ListsWhatTheFilterAsksForInTheSystemsOrder) {
  struct Case {
    ContentFilter filter;
    std::vector<WindowHandle> windows;
    size_t displays;
  };
  const Case cases[] = {
      {{{}, WindowFilter{false, true}, true}, {11, 13}, 2},
      {{{}, WindowFilter{false, false}, true}, {11, 12, 13}, 2},
      {{{13}, WindowFilter{false, true}, false}, {11}, 0},
      {{{}, std::nullopt, true}, {}, 2},
  };
  for (const Case& c : cases) {
    FakeCaptureBackend backend;
    add_content(backend);
    auto content = enumerate_capturable_content(backend, c.filter);
    EXPECT_EQ(content.windows, c.windows);
    EXPECT_EQ(content.displays.size(), c.displays);
  }
  FakeCaptureBackend backend;
  add_content(backend);
  auto content = enumerate_capturable_content(backend, {});
  EXPECT_EQ(content.displays[1], (DisplayArea{1, {1920, -200, 3200, 824}}));
}

TEST(CapturableContent, WindowRectIsZeroForAWindowThatIsGone) {
  FakeCaptureBackend backend;
  add_content(backend);
  auto rect = window_rect(backend, 11);
  EXPECT_EQ((std::vector{rect.x, rect.y, rect.width, rect.height}), (std::vector<double>{10, 20, 300, 200}));
  backend.close_window(11);
  rect = window_rect(backend, 11);
  EXPECT_EQ((std::vector{rect.x, rect.y, rect.width, rect.height}), (std::vector<double>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace corvane::screencap
