// gtest and our headers before Xlib, whose macros would break them.
// clang-format off
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/composite.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include "platform/foreground_window.h"
#include "screencap/capturable_content.h"
#include "screencap/capture_stream.h"
#include "screencap/tests/stream_recorder.h"
#include "platform/tests/window_manager.h"
#include "platform/tests/window_waits.h"
#include "platform/tests/x_watch.h"
#include "screencap/tests/xvfb_display.h"
// clang-format on

namespace corvane::screencap {
namespace {

using namespace std::chrono_literals;

// A window its program draws (no background for the server to paint), one
// colour wherever the server tells it that it is exposed, a tenth of a second
// later, as a game draws with its next frame: by a thread of the test on a
// connection of its own.
class DrawnWindow {
 public:
  DrawnWindow(const std::string& display_name, uint32_t rgb, int16_t x, int16_t y) : watch_(display_name) {
    xcb_connection_t* connection = watch_.connection();
    uint32_t values[] = {XCB_BACK_PIXMAP_NONE, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window_, watch_.root(), x, y, 200, 150, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK,
                      values);
    xcb_create_gc(connection, gc_, window_, XCB_GC_FOREGROUND, &rgb);
    xcb_map_window(connection, window_);
    xcb_flush(connection);
    drawer_ = std::thread([this] { draw_what_is_exposed(); });
  }
  ~DrawnWindow() {
    stopping_ = true;
    drawer_.join();
  }
  ::Window id() const { return window_; }
  // Waits, within a bound, until it has drawn once.
  bool wait_until_drawn() {
    std::unique_lock lock(mutex_);
    return drawn_changed_.wait_for(lock, kXWaitBound, [&] { return drawn_; });
  }

 private:
  void draw_what_is_exposed() {
    xcb_connection_t* connection = watch_.connection();
    pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!stopping_) {
      while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
        if ((event->response_type & 0x7f) != XCB_EXPOSE) continue;
        std::this_thread::sleep_for(100ms);
        auto* exposed = reinterpret_cast<xcb_expose_event_t*>(event.get());
        xcb_rectangle_t area{static_cast<int16_t>(exposed->x), static_cast<int16_t>(exposed->y), exposed->width,
                             exposed->height};
        xcb_poly_fill_rectangle(connection, window_, gc_, 1, &area);
        reply_of(xcb_get_input_focus_reply, connection, xcb_get_input_focus(connection));
        std::lock_guard lock(mutex_);
        drawn_ = true;
        drawn_changed_.notify_all();
      }
      poll(&readable, 1, 100);
    }
  }

  XWatch watch_;
  xcb_window_t window_ = xcb_generate_id(watch_.connection());
  xcb_gcontext_t gc_ = xcb_generate_id(watch_.connection());
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable drawn_changed_;
  bool drawn_ = false;
  std::thread drawer_;
};

class X11CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(xvfb.failure(), "");
    ASSERT_TRUE(watch.connected());
    // The server checks the extension version a client asked for.
    reply_of(xcb_composite_query_version_reply, watch.connection(),
             xcb_composite_query_version(watch.connection(), 0, 4));
    auto made = make_x11_capture_backend(10ms);
    ASSERT_TRUE(made.ok()) << made.error();
    backend = std::move(made.value());
  }
  void TearDown() override {
    if (compositor > 0) stop_program(compositor);
  }

  ::Window open_window(unsigned long rgb, int x, int y, int width = 200, int height = 150) {
    Display* display = xvfb.display();
    ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, width, height, 0, 0, rgb);
    XMapWindow(display, window);
    XSync(display, False);
    EXPECT_EQ(wait_until_shown(window), "");
    return window;
  }

  void start_openbox() {
    openbox.emplace(xvfb.name());
    ASSERT_EQ(openbox->failure(), "");
  }

  // Waits until the window shows: under a window manager, once that manages
  // it, which is a moment after the program mapped it. Empty then, else what
  // never came.
  std::string wait_until_shown(::Window window) {
    return wait_for_window(xvfb.name(), window, openbox ? WindowWait::Managed : WindowWait::Viewable);
  }

  // The windows, listed once both show.
  CapturableContent listed_once_shown(::Window a, ::Window b) {
    for (::Window window : {a, b}) EXPECT_EQ(wait_until_shown(window), "");
    return enumerate_capturable_content(*backend, {{}, WindowFilter{false, true}, true});
  }

  // Waits until the stream has delivered this event after its first `after`
  // events.
  static bool wait_for_event(StreamRecorder& recorder, const std::string& wanted, size_t after = 0) {
    auto seen = [&] {
      auto events = recorder.events();
      return std::find(events.begin() + std::min(after, events.size()), events.end(), wanted) != events.end();
    };
    for (auto deadline = std::chrono::steady_clock::now() + kXWaitBound; !seen();) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      recorder.wait_for(recorder.events().size() + 1, 100ms);
    }
    return true;
  }
  static bool wait_for_end(StreamRecorder& recorder) { return wait_for_event(recorder, "end"); }

  // Without the pointer unless asked: it would spoil the colour checks.
  static CaptureConfig config_of(CaptureTarget target, double width, double height, bool show_cursor) {
    CaptureConfig config;
    config.show_cursor = show_cursor;
    config.target = target;
    config.width = width;
    config.height = height;
    return config;
  }
  std::unique_ptr<CaptureStream> start(CaptureTarget target, double width, double height, StreamRecorder& recorder,
                                       bool show_cursor = false) {
    auto started = start_capture_stream({*backend, x11_display_colour()}, config_of(target, width, height, show_cursor),
                                        false, recorder.callback());
    if (auto* error = std::get_if<StreamStartError>(&started)) {
      ADD_FAILURE() << error->debug_text();
      return nullptr;
    }
    return std::move(std::get<std::unique_ptr<CaptureStream>>(started));
  }

  // Checks the frame is the window's colour all over, at the pool's size.
  void expect_window_colour(::Window window, std::array<uint8_t, 4> bgra) {
    StreamRecorder recorder;
    auto stream = start(WindowTarget{window}, 200, 150, recorder);
    ASSERT_TRUE(stream);
    ASSERT_TRUE(recorder.wait_for(2));
    stream->stop();
    auto frame = recorder.frames()[1];
    EXPECT_EQ(frame.facts.width, 200u);
    EXPECT_EQ(frame.facts.height, 150u);
    EXPECT_EQ(frame.facts.dpi, 96u);
    ASSERT_EQ(std::get<Bgra8Bitmap>(*frame.bitmap).data.size(), 200u * 150 * 4);
    EXPECT_EQ(pixels_other_than(frame, bgra), 0u);
  }

  static size_t pixels_other_than(const StreamRecorder::Frame& frame, std::array<uint8_t, 4> bgra) {
    auto& bitmap = std::get<Bgra8Bitmap>(*frame.bitmap);
    size_t other = 0;
    for (size_t i = 0; i < bitmap.data.size(); i += 4) {
      other += !std::equal(bgra.begin(), bgra.end(), bitmap.data.begin() + i);
    }
    return other;
  }

  // The first frame of a new 200 × 150 stream of the window.
  std::optional<StreamRecorder::Frame> first_frame(::Window window, bool show_cursor = false) {
    StreamRecorder recorder;
    auto stream = start(WindowTarget{window}, 200, 150, recorder, show_cursor);
    if (!stream || !recorder.wait_for(1)) return std::nullopt;
    stream.reset();
    return recorder.frames()[0];
  }

  static bool green_at(const StreamRecorder::Frame& frame, int x, int y) {
    return std::get<Bgra8Bitmap>(*frame.bitmap).data[(y * 200 + x) * 4 + 1] == 0xff;
  }

  // Whether some client redirects the window's top-level ancestor (its frame
  // under a window manager) off-screen: only then has it a pixmap to name.
  bool redirected(::Window window) {
    xcb_connection_t* connection = watch.connection();
    xcb_window_t top = top_level_ancestor(connection, static_cast<xcb_window_t>(window)).value_or(window);
    xcb_pixmap_t pixmap = xcb_generate_id(connection);
    if (!check_request(connection, xcb_composite_name_window_pixmap_checked(connection, top, pixmap))) return false;
    xcb_free_pixmap(connection, pixmap);
    return true;
  }

  // Empty once the window is redirected (or given back), else what never came.
  std::string wait_until_redirected(::Window window, bool wanted) {
    return watch.wait(wanted ? "the window redirected off-screen" : "the window given back to the screen",
                      [&] { return redirected(window) == wanted; });
  }

  // The red window, with a green cover over its point (x, y) on the screen,
  // is captured whole from its first frame: from the redirect the capture
  // makes without a compositor, then from the one xcompmgr makes.
  void expect_whole_with_and_without_a_compositor(::Window window, int x, int y) {
    ASSERT_FALSE(redirected(window));
    auto frame = first_frame(window);
    ASSERT_TRUE(frame);
    EXPECT_FALSE(green_at(*frame, x, y));
    expect_window_colour(window, {0, 0, 0xff, 0xff});
    // Given back once its captures are released.
    ASSERT_EQ(wait_until_redirected(window, false), "");

    compositor = start_program({"xcompmgr"});
    // No capture runs now: the redirect is the compositor's.
    ASSERT_EQ(wait_until_redirected(window, true), "");
    frame = first_frame(window);
    ASSERT_TRUE(frame);
    EXPECT_FALSE(green_at(*frame, x, y));
    expect_window_colour(window, {0, 0, 0xff, 0xff});
  }

  // Closing the window ends its stream once; no frame follows the end.
  void expect_end_once_when_closed(::Window window) {
    StreamRecorder recorder;
    auto stream = start(WindowTarget{window}, 200, 150, recorder);
    ASSERT_TRUE(stream);
    ASSERT_TRUE(recorder.wait_for(1));
    XDestroyWindow(xvfb.display(), window);
    XSync(xvfb.display(), False);
    EXPECT_TRUE(wait_for_end(recorder)) << "the stream did not end within 60 s";
    // Time for a frame that wrongly follows the end to show.
    std::this_thread::sleep_for(100ms);
    stream->stop();
    stream.reset();
    auto events = recorder.events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "end"), 1);
    EXPECT_EQ(events.back(), "end");
  }

  XvfbDisplay xvfb;
  XWatch watch{xvfb.name()};
  std::unique_ptr<CaptureBackend> backend;
  std::optional<Openbox> openbox;
  pid_t compositor = -1;
};

TEST_F(X11CaptureTest, ListsMonitorsAndWindowsAndCapturesThemWithoutAWindowManager) {
  ::Window red = open_window(0xff0000, 100, 100);
  ::Window blue = open_window(0x0000ff, 800, 300);
  auto content = listed_once_shown(red, blue);
  EXPECT_EQ(content.windows, (std::vector<WindowHandle>{red, blue}));
  EXPECT_EQ(content.displays, (std::vector<DisplayArea>{{0, {0, 0, 640, 720}}, {1, {640, 0, 1280, 720}}}));
  auto rect = window_rect(*backend, blue);
  EXPECT_EQ((std::vector{rect.x, rect.y, rect.width, rect.height}), (std::vector<double>{800, 300, 200, 150}));
  EXPECT_EQ(backend->monitor_for_window(blue), 1u);

  expect_window_colour(red, {0, 0, 0xff, 0xff});
  expect_window_colour(blue, {0xff, 0, 0, 0xff});

  // The right monitor, with the blue window at its place in it.
  StreamRecorder recorder;
  auto stream = start(DisplayTarget{1, {640, 0, 1280, 720}}, 640, 720, recorder);
  ASSERT_TRUE(stream);
  ASSERT_TRUE(recorder.wait_for(1));
  stream->stop();
  auto frame = recorder.frames()[0];
  auto& screen = std::get<Bgra8Bitmap>(*frame.bitmap);
  auto pixel = [&](int x, int y) {
    return std::vector<uint8_t>(&screen.data[(y * 640 + x) * 4], &screen.data[(y * 640 + x) * 4 + 4]);
  };
  EXPECT_EQ(pixel(160 + 10, 300 + 10), (std::vector<uint8_t>{0xff, 0, 0, 0xff}));
  EXPECT_EQ(pixel(150, 300), (std::vector<uint8_t>{0, 0, 0, 0xff}));

  expect_end_once_when_closed(red);
}

TEST_F(X11CaptureTest, ListsAndCapturesTheClientsOfAWindowManager) {
  // Mapped before the window manager starts, which adopts them at start-up:
  // windows mapped while it is still starting may be left unmanaged.
  ::Window red = open_window(0xff0000, 100, 100);
  ::Window green = open_window(0x00ff00, 800, 300);
  start_openbox();
  auto content = listed_once_shown(red, green);
  EXPECT_EQ(content.windows, (std::vector<WindowHandle>{red, green}));
  EXPECT_EQ(content.displays.size(), 2u);

  expect_window_colour(red, {0, 0, 0xff, 0xff});
  expect_window_colour(green, {0, 0xff, 0, 0xff});

  // A minimised window is off the screen but still listed.
  XIconifyWindow(xvfb.display(), red, DefaultScreen(xvfb.display()));
  XFlush(xvfb.display());
  ASSERT_EQ(wait_for_window(xvfb.name(), red, WindowWait::Unmapped), "");
  content = enumerate_capturable_content(*backend, {{}, WindowFilter{false, true}, true});
  EXPECT_EQ(content.windows, (std::vector<WindowHandle>{red, green}));

  expect_end_once_when_closed(green);
}

TEST_F(X11CaptureTest, AMinimisedWindowIsToldAsHiddenAndAsShownOnceRestored) {
  ::Window red = open_window(0xff0000, 100, 100);
  start_openbox();
  ASSERT_EQ(wait_until_shown(red), "");
  StreamRecorder recorder;
  auto stream = start(WindowTarget{red}, 200, 150, recorder);
  ASSERT_TRUE(stream);
  ASSERT_TRUE(recorder.wait_for(1));

  XIconifyWindow(xvfb.display(), red, DefaultScreen(xvfb.display()));
  XFlush(xvfb.display());
  EXPECT_TRUE(wait_for_event(recorder, "hidden")) << "no hidden event within 60 s";
  size_t hidden_at = recorder.events().size();
  // Mapping an iconic client asks the window manager to restore it.
  XMapWindow(xvfb.display(), red);
  XFlush(xvfb.display());
  EXPECT_TRUE(wait_for_event(recorder, "video", hidden_at)) << "no frame after the restore within 60 s";
  stream->stop();

  auto events = recorder.events();
  auto hidden = std::find(events.begin(), events.end(), "hidden");
  ASSERT_NE(hidden, events.end());
  // Nothing but the hidden window's one notice until it shows again.
  auto shown = std::find(hidden, events.end(), "shown");
  ASSERT_NE(shown, events.end());
  EXPECT_EQ(shown - hidden, 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "hidden"), 1);
  EXPECT_EQ(*(shown + 1), "video");
}

TEST_F(X11CaptureTest, ACoveredWindowIsCapturedWholeWithOrWithoutACompositor) {
  ::Window red = open_window(0xff0000, 100, 100);
  open_window(0x00ff00, 150, 120, 100, 60);
  expect_whole_with_and_without_a_compositor(red, 60, 30);
}

TEST_F(X11CaptureTest, UnderAWindowManagerTheClientIsCutFromItsFramesPixmap) {
  ::Window red = open_window(0xff0000, 100, 100);
  ::Window other = open_window(0x0000ff, 800, 300);
  start_openbox();
  listed_once_shown(red, other);
  // A cover the window manager leaves where it is put: over the client.
  auto rect = window_rect(*backend, red);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0x00ff00;
  ::Window cover = XCreateWindow(xvfb.display(), DefaultRootWindow(xvfb.display()), static_cast<int>(rect.x) + 50,
                                 static_cast<int>(rect.y) + 20, 100, 60, 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(xvfb.display(), cover);
  XSync(xvfb.display(), False);
  expect_whole_with_and_without_a_compositor(red, 60, 30);
}

// Redirected with a cover over it, the window's pixmap holds the cover's
// pixels where its program has not drawn yet: the server asks it to draw them
// at once, and the capture's first frame waits a tick for that. The tick is
// long here, so that the drawing thread has all the time a loaded machine may
// take.
TEST_F(X11CaptureTest, AWindowCoveredAsItsCaptureStartsIsCapturedAsItsProgramDrawsIt) {
  DrawnWindow red(xvfb.name(), 0xff0000, 100, 100);
  ASSERT_TRUE(red.wait_until_drawn());
  open_window(0x00ff00, 150, 120, 100, 60);
  auto slow = make_x11_capture_backend(2s);
  ASSERT_TRUE(slow.ok()) << slow.error();
  StreamRecorder recorder;
  auto started = start_capture_stream({**slow, x11_display_colour()},
                                      config_of(WindowTarget{red.id()}, 200, 150, false), false, recorder.callback());
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<CaptureStream>>(started));
  ASSERT_TRUE(recorder.wait_for(1));
  std::get<std::unique_ptr<CaptureStream>>(started)->stop();
  EXPECT_EQ(pixels_other_than(recorder.frames()[0], {0, 0, 0xff, 0xff}), 0u);
}

// The redirect is the capture's connection's: the server drops it when the
// capture is released, and when the process that captures dies.
TEST_F(X11CaptureTest, TheWindowIsGivenBackWhenItsCaptureEndsOrItsProcessDies) {
  ::Window red = open_window(0xff0000, 100, 100);
  {
    StreamRecorder recorder;
    auto stream = start(WindowTarget{red}, 200, 150, recorder);
    ASSERT_TRUE(stream);
    ASSERT_TRUE(recorder.wait_for(1));
    EXPECT_TRUE(redirected(red));
    stream->stop();
  }
  ASSERT_EQ(wait_until_redirected(red, false), "");

  // The process is alone on its thread here, so the child may use the
  // library; it tells the test once a frame came, then waits to be killed.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    auto own = make_x11_capture_backend(10ms);
    if (!own) _exit(1);
    StreamRecorder recorder;
    auto started = start_capture_stream({**own, x11_display_colour()}, config_of(WindowTarget{red}, 200, 150, false),
                                        false, recorder.callback());
    if (!std::holds_alternative<std::unique_ptr<CaptureStream>>(started) || !recorder.wait_for(1)) _exit(1);
    if (write(ready[1], "r", 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  pollfd readable{ready[0], POLLIN, 0};
  char byte = 0;
  bool captured =
      poll(&readable, 1, static_cast<int>(kXWaitBound.count() * 1000)) == 1 && read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  bool redirected_while_alive = captured && redirected(red);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(captured) << "the child's capture gave no frame within 60 s";
  EXPECT_TRUE(redirected_while_alive);
  EXPECT_EQ(wait_until_redirected(red, false), "");
}

TEST_F(X11CaptureTest, ThePointerIsDrawnIntoTheFrameOnlyWhenAsked) {
  ::Window red = open_window(0xff0000, 100, 100);
  XWarpPointer(xvfb.display(), 0, DefaultRootWindow(xvfb.display()), 0, 0, 0, 0, 150, 150);
  XSync(xvfb.display(), False);
  for (bool show_cursor : {false, true}) {
    auto frame = first_frame(red, show_cursor);
    ASSERT_TRUE(frame);
    auto& bitmap = std::get<Bgra8Bitmap>(*frame->bitmap);
    size_t not_red = 0;
    for (size_t i = 0; i < bitmap.data.size(); i += 4) not_red += bitmap.data[i + 2] != 0xff || bitmap.data[i] != 0;
    if (show_cursor) {
      EXPECT_GT(not_red, 10u);
      // Only around the pointer, at (50, 50) in the window.
      EXPECT_EQ(bitmap.data[(10 * 200 + 10) * 4 + 2], 0xff);
    } else {
      EXPECT_EQ(not_red, 0u);
    }
  }
}

TEST_F(X11CaptureTest, AResizedWindowIsCroppedOrPaddedIntoThePoolSize) {
  ::Window red = open_window(0xff0000, 100, 100);
  StreamRecorder recorder;
  auto stream = start(WindowTarget{red}, 200, 150, recorder);
  ASSERT_TRUE(stream);
  ASSERT_TRUE(recorder.wait_for(1));
  XResizeWindow(xvfb.display(), red, 100, 300);
  XSync(xvfb.display(), False);
  // A frame under way may have read the window before the resize; the one
  // after it began once the server had made it.
  size_t seen = recorder.events().size();
  ASSERT_TRUE(recorder.wait_for(seen + 2));
  stream->stop();
  auto frame = recorder.frames().back();
  auto& bitmap = std::get<Bgra8Bitmap>(*frame.bitmap);
  EXPECT_EQ(bitmap.width, 200u);
  EXPECT_EQ(bitmap.height, 150u);
  auto red_at = [&](int x, int y) { return bitmap.data[(y * 200 + x) * 4 + 2] == 0xff; };
  EXPECT_TRUE(red_at(99, 149));
  EXPECT_FALSE(red_at(100, 0));
}

// Each window is destroyed just after its first frame, so that it vanishes
// between or during the capture's requests, with and without a compositor,
// while the foreground query reads the same windows on another thread.
TEST_F(X11CaptureTest, AWindowThatVanishesWhileCapturedEndsItsStreamAndNothingElse) {
  std::atomic<bool> done{false};
  std::atomic<int> queries{0};
  std::thread foreground([&] {
    auto source = make_x11_foreground_window();
    while (!done) {
      source->current();
      ++queries;
    }
  });
  for (bool composited : {false, true}) {
    if (composited) compositor = start_program({"xcompmgr"});
    for (int round = 0; round < 10; ++round) {
      ::Window window = open_window(0xff0000, 100 + round * 10, 100);
      XSetInputFocus(xvfb.display(), window, RevertToParent, CurrentTime);
      StreamRecorder recorder;
      auto stream = start(WindowTarget{window}, 200, 150, recorder, true);
      ASSERT_TRUE(stream);
      ASSERT_TRUE(recorder.wait_for(1));
      XDestroyWindow(xvfb.display(), window);
      XSync(xvfb.display(), False);
      wait_for_end(recorder);
      stream->stop();
      auto events = recorder.events();
      ASSERT_EQ(events.back(), "end") << "round " << round << (composited ? " composited" : "");
      EXPECT_EQ(std::count(events.begin(), events.end(), "end"), 1);
      // A request that met the window gone may fail the frame, with the X
      // error named; nothing else may happen.
      for (const auto& event : events) {
        if (event == "video" || event == "end") continue;
        EXPECT_TRUE(event.starts_with("Other(\"Failed to capture frame: XShmGetImage failed: Bad")) << event;
      }
      // The window is gone for every other question too.
      EXPECT_FALSE(backend->is_window(window));
      EXPECT_FALSE(backend->window_rect(window));
      auto opened = backend->open(WindowTarget{window}, false);
      ASSERT_FALSE(opened.ok());
      EXPECT_EQ(opened.error(), "BadWindow (invalid Window parameter)");
    }
  }
  done = true;
  foreground.join();
  EXPECT_GT(queries, 0);
  // Capture and the foreground query report their errors as values: Xlib's
  // process-wide handler is still its default one.
  XErrorHandler current = XSetErrorHandler(nullptr);
  XErrorHandler default_handler = XSetErrorHandler(current);
  EXPECT_EQ(current, default_handler);
}

}  // namespace
}  // namespace corvane::screencap
