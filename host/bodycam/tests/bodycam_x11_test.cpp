// gtest and our headers before Xlib, whose macros would break them.
// clang-format off
#include <gtest/gtest.h>
#include "bodycam/tests/bodycam_fixture.h"
#include "screencap/capture_source_id.h"
#include "screencap/tests/xvfb_display.h"
// clang-format on

namespace corvane {
namespace {

using nimbra::Json;

TEST(BodycamX11Test, ARecordOnlySessionEndsOnceWhenItsWindowIsDestroyed) {
  screencap::XvfbDisplay xvfb;
  ASSERT_NE(xvfb.display(), nullptr) << "Xvfb did not start";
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
