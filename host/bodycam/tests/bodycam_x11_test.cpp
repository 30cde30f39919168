// gtest and our headers before Xlib, whose macros would break them.
// clang-format off
#include <gtest/gtest.h>
#include <optional>
#include "bodycam/tests/bodycam_fixture.h"
#include "bodycam/tests/thumbnail_png.h"
#include "screencap/capture_source_id.h"
#include "platform/tests/window_manager.h"
#include "platform/tests/window_waits.h"
#include "screencap/tests/xvfb_display.h"
#include <X11/Xutil.h>
// clang-format on

namespace corvane {
namespace {

using namespace std::chrono_literals;
using nimbra::Json;

// A solid window under a title of the ICCCM name, or of the window
// manager's UTF-8 name when asked.
::Window titled_window(Display* display, int x, unsigned long rgb, const char* title, bool utf8_name) {
  ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, 100, 321, 241, 0, 0, rgb);
  // At the place asked for, also under a window manager: the two windows
  // must not cover each other.
  XSizeHints hints{};
  hints.flags = USPosition | PPosition;
  hints.x = x;
  hints.y = 100;
  XSetWMNormalHints(display, window, &hints);
  if (utf8_name) {
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
  } else {
    XStoreName(display, window, title);
  }
  XMapWindow(display, window);
  XSync(display, False);
  return window;
}

class ThumbnailX11Test : public ::testing::TestWithParam<bool> {};

TEST_P(ThumbnailX11Test, ListsMonitorsAndWindowsAndPicturesThemWithoutTheCursor) {
  screencap::XvfbDisplay xvfb;
  Display* display = xvfb.display();
  ASSERT_EQ(xvfb.failure(), "");
  std::optional<Openbox> openbox;
  if (GetParam()) {
    openbox.emplace(xvfb.name());
    ASSERT_EQ(openbox->failure(), "");
  }
  auto made = screencap::make_x11_capture_backend(10ms);
  ASSERT_TRUE(made.ok()) << made.error();
  std::unique_ptr<screencap::CaptureBackend> capture = std::move(made.value());
  BodycamApp bodycam([&]() -> nimbra::Expected<screencap::CaptureBackend*> { return capture.get(); },
                     screencap::x11_capture_capabilities());

  ::Window red = titled_window(display, 40, 0xff0000, "Red desk", false);
  ::Window blue = titled_window(display, 700, 0x0000ff, "Bl\u00e9u map", true);
  // Under a window manager they show a moment after the program mapped them.
  for (::Window window : {red, blue}) {
    ASSERT_EQ(wait_for_window(xvfb.name(), window, openbox ? WindowWait::Managed : WindowWait::Viewable), "");
  }
  auto id = [](::Window w) { return screencap::source_id_text(screencap::window_source_id(w)); };
  Json expected = Json::array({
      {{"id", "screen:0"}, {"kind", "screen"}, {"title", "Screen 1 (640\u00d7720)"}, {"thumbnail", ""}},
      {{"id", "screen:1"}, {"kind", "screen"}, {"title", "Screen 2 (640\u00d7720)"}, {"thumbnail", ""}},
      {{"id", id(red)}, {"kind", "window"}, {"title", "Red desk"}, {"thumbnail", ""}},
      {{"id", id(blue)}, {"kind", "window"}, {"title", "Bl\u00e9u map"}, {"thumbnail", ""}},
  });
  nimbra::Answer listed = bodycam.call("list_capture_sources", Json::object());
  ASSERT_TRUE(std::holds_alternative<Json>(listed)) << BodycamApp::rejection(listed);
  EXPECT_EQ(std::get<Json>(listed), expected);

  // The pointer rests on the red window: no pixel of it may show.
  XWarpPointer(display, 0, DefaultRootWindow(display), 0, 0, 0, 0, 100, 150);
  XSync(display, False);
  struct Case {
    std::string source;
    std::uint32_t width, height;
    std::vector<std::uint8_t> rgba;
  } cases[] = {{id(red), 166, 124, {255, 0, 0, 255}}, {id(blue), 166, 124, {0, 0, 255, 255}}};
  for (const Case& c : cases) {
    nimbra::Answer answer = bodycam.call("capture_thumbnail", Json{{"sourceId", c.source}});
    auto* url = std::get_if<Json>(&answer);
    ASSERT_TRUE(url) << BodycamApp::rejection(answer);
    auto decoded = decode_thumbnail(url->get<std::string>());
    ASSERT_TRUE(decoded) << c.source;
    EXPECT_EQ(decoded->width, c.width);
    EXPECT_EQ(decoded->height, c.height);
    std::size_t other = 0;
    for (std::size_t i = 0; i < decoded->rgba.size(); i += 4) {
      other += !std::equal(c.rgba.begin(), c.rgba.end(), decoded->rgba.begin() + static_cast<std::ptrdiff_t>(i));
    }
    EXPECT_EQ(other, 0u) << c.source;
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAWindowManager, ThumbnailX11Test, ::testing::Values(false, true));

TEST(BodycamX11Test, ARecordOnlySessionEndsOnceWhenItsWindowIsDestroyed) {
  screencap::XvfbDisplay xvfb;
  ASSERT_EQ(xvfb.failure(), "");
  auto made = screencap::make_x11_capture_backend(std::chrono::milliseconds(10));
  ASSERT_TRUE(made.ok()) << made.error();
  std::unique_ptr<screencap::CaptureBackend> capture = std::move(made.value());
  BodycamApp bodycam([&]() -> nimbra::Expected<screencap::CaptureBackend*> { return capture.get(); },
                     screencap::x11_capture_capabilities());

  Display* display = xvfb.display();
  ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 40, 30, 321, 241, 0, 0, 0x3366cc);
  XMapWindow(display, window);
  XSync(display, False);
  std::string source = screencap::source_id_text(screencap::window_source_id(window));
  ASSERT_EQ(BodycamApp::rejection(bodycam.call("start_bodycam", BodycamApp::start_args(source))), "(resolved)");
  XDestroyWindow(display, window);
  XSync(display, False);

  ASSERT_TRUE(bodycam.wait_for_states(2));
  EXPECT_FALSE(bodycam.current_session());
  // Stopping afterwards finds nothing left of the session to end again.
  ASSERT_EQ(BodycamApp::rejection(bodycam.call("stop_bodycam", Json::object())), "(resolved)");
  EXPECT_EQ(bodycam.states(), (std::vector<Json>{sharing_state(true), sharing_state(false), sharing_state(false)}));
}

}  // namespace
}  // namespace corvane
