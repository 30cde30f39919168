// gtest and our capture headers must come before Xlib, whose macros (None,
// Bool, Status) would break them.
// clang-format off
#include <gtest/gtest.h>
#include "screencap/capture_stream.h"
#include "screencap/tests/stream_recorder.h"
#include "platform/tests/window_manager.h"
#include "platform/tests/window_waits.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/foreground_window.h"
#include "platform/tests/xvfb_server.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

// A display of our own for the test.
class XvfbTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(xvfb.failure(), ""); }

  Window open_window(const std::string& title, const char* app_class, int x, int y) {
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, 300, 200, 0, 0, 0);
    XStoreName(display, window, "fallback");
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    XClassHint hint{const_cast<char*>("test"), const_cast<char*>(app_class)};
    XSetClassHint(display, window, &hint);
    XMapWindow(display, window);
    XSync(display, False);
    EXPECT_EQ(wait_for_window(xvfb.name(), window, openbox ? WindowWait::Managed : WindowWait::Viewable), "");
    return window;
  }

  // Asks until the foreground window has the title (a window manager makes
  // a new window the active one a moment after it manages it).
  std::optional<WindowInfo> wait_for_title(ForegroundWindowSource& source, const std::string& title) {
    std::optional<WindowInfo> info;
    for (auto deadline = std::chrono::steady_clock::now() + kXWaitBound; std::chrono::steady_clock::now() < deadline;) {
      info = source.current();
      if (info && info->title == title) break;
      std::this_thread::sleep_for(50ms);
    }
    return info;
  }

  XvfbServer xvfb{{"-screen", "0", "1280x720x24"}};
  Display* display = xvfb.display();
  std::optional<Openbox> openbox;
};

// The capture's requests fail now and then (a window that no compositor
// redirects has no pixmap to name) on a thread and connection of their own;
// neither side may lose its errors to the other.
TEST_F(XvfbTest, NamesTheFocusedWindowWithAndWithoutAWindowManagerWhileACaptureRuns) {
  auto source = make_x11_foreground_window();
  // Without a window manager the input focus decides.
  Window game = open_window("Roblox — Emergency Response", "RobloxPlayer", 50, 60);
  XSetInputFocus(display, game, RevertToParent, CurrentTime);
  XSync(display, False);

  auto backend = screencap::make_x11_capture_backend(10ms);
  ASSERT_TRUE(backend.ok()) << backend.error();
  screencap::StreamRecorder recorder;
  screencap::CaptureConfig config;
  config.target = screencap::WindowTarget{game};
  config.width = 300;
  config.height = 200;
  auto started = screencap::start_capture_stream({*backend.value(), screencap::x11_display_colour()}, config, false,
                                                 recorder.callback());
  auto* stream = std::get_if<std::unique_ptr<screencap::CaptureStream>>(&started);
  ASSERT_TRUE(stream) << std::get<screencap::StreamStartError>(started).debug_text();
  ASSERT_TRUE(recorder.wait_for(1));

  auto info = wait_for_title(*source, "Roblox — Emergency Response");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->app, "RobloxPlayer");
  EXPECT_EQ(info->x, 50);
  EXPECT_EQ(info->y, 60);
  EXPECT_EQ(info->width, 300);
  EXPECT_EQ(info->height, 200);

  // With one, its active window, frame included.
  openbox.emplace(xvfb.name());
  ASSERT_EQ(openbox->failure(), "");
  open_window("Notes", "Mousepad", 400, 300);
  info = wait_for_title(*source, "Notes");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->app, "Mousepad");
  EXPECT_GE(info->width, 300);
  EXPECT_GE(info->height, 200);

  // The capture went on all along, without an error.
  size_t seen = recorder.events().size();
  ASSERT_TRUE(recorder.wait_for(seen + 1));
  auto events = recorder.events();
  (*stream)->stop();
  for (const auto& event : events) EXPECT_EQ(event, "video");
}

}  // namespace
}  // namespace corvane
