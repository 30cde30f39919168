#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "bodycam/capture_source.h"
#include "bodycam/session_end_tasks.h"
#include "bodycam/tests/bodycam_fixture.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using nimbra::Json;
using screencap::CaptureSourceId;
using screencap::FakeCaptureBackend;

constexpr screencap::WindowHandle kBigWindow = 0x500000101;  // listed as "window:257"
constexpr screencap::WindowHandle kTinyWindow = 0x202;

FakeCaptureBackend::FakeWindow window_of(int width, int height) {
  FakeCaptureBackend::FakeWindow window;
  window.rect = {10, 20, 10 + width, 20 + height};
  return window;
}

class BodycamSessionTest : public ::testing::Test {
 protected:
  BodycamSessionTest() {
    capture.display_list = {{0, {0, 0, 1920, 1080}}, {1, {1920, 0, 3000, 600}}};
    capture.windows = {{kBigWindow, window_of(801, 601)}, {kTinyWindow, window_of(1, 1)}};
  }

  Json start_args(const std::string& source, Json url = nullptr, Json token = nullptr) {
    return BodycamApp::start_args(source, url, token);
  }
  std::string start(const Json& args) { return BodycamApp::rejection(bodycam.call("start_bodycam", args)); }
  std::string stop() { return BodycamApp::rejection(bodycam.call("stop_bodycam", Json::object())); }
  std::string start_shared(const std::string& source = "screen:0") {
    return start(start_args(source, "wss://rooms.example/bodycam", "room-token"));
  }

  FakeCaptureBackend capture;
  BodycamApp bodycam{[this]() -> nimbra::Expected<screencap::CaptureBackend*> { return &capture; },
                     screencap::x11_capture_capabilities()};
};

TEST_F(BodycamSessionTest, BadSourceIdsAreRefusedBeforeAnythingElseHappens) {
  for (const char* id :
       {"Screen:0", "screen", "screen:-1", "screen:x", "tab:1", "screen:4294967296", "screen: 1", "window:", ""}) {
    EXPECT_EQ(start_shared(id), "bad source id") << id;
  }
  EXPECT_EQ(start_shared("screen:7"), "capture source unavailable");
  EXPECT_EQ(start_shared("window:999"), "capture source unavailable");
  EXPECT_TRUE(bodycam.rooms.calls().empty());
  EXPECT_TRUE(bodycam.states().empty());
}

TEST_F(BodycamSessionTest, SourcesResolveToTheirOwnEvenSize) {
  struct Case {
    CaptureSourceId id;
    double width, height;
  } cases[] = {
      {{CaptureSourceId::Kind::Window, 0x101}, 800, 600},
      {{CaptureSourceId::Kind::Window, kTinyWindow}, 2, 2},
      {{CaptureSourceId::Kind::Screen, 0}, 1920, 1080},
      {{CaptureSourceId::Kind::Screen, 1}, 1080, 600},
  };
  for (const Case& c : cases) {
    auto config = resolve_capture_source(capture, c.id, true, true);
    ASSERT_TRUE(config.ok()) << config.error();
    EXPECT_EQ(config->width, c.width) << source_id_text(c.id);
    EXPECT_EQ(config->height, c.height) << source_id_text(c.id);
    EXPECT_TRUE(config->borderless && config->show_cursor && config->hdr_conversion);
    EXPECT_EQ(config->buffer_count, 3u);
    EXPECT_EQ(config->pixel_format, screencap::CapturePixelFormat::Bgra8);
  }
  auto display = resolve_capture_source(capture, {CaptureSourceId::Kind::Screen, 1}, false, false);
  auto* target = std::get_if<screencap::DisplayTarget>(&display->target);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->monitor, 1u);
  EXPECT_EQ(target->rect, (screencap::DisplayRect{1920, 0, 3000, 600}));
  EXPECT_FALSE(display->borderless || display->show_cursor);
  auto window = resolve_capture_source(capture, {CaptureSourceId::Kind::Window, 0x101}, false, true);
  EXPECT_EQ(std::get<screencap::WindowTarget>(window->target).window, kBigWindow);
}

TEST_F(BodycamSessionTest, SizesAndRatesAreCappedOneByOne) {
  struct Case {
    std::uint32_t width, height;
    BoundSize bound;
  } sizes[] = {{1920, 1080, {1280, 720}}, {1920, 600, {1280, 600}}, {640, 1080, {640, 720}}, {0, 0, {0, 0}}};
  for (const Case& c : sizes) EXPECT_EQ(bound_size(c.width, c.height), c.bound) << c.width << "x" << c.height;
  std::pair<std::uint32_t, std::uint32_t> rates[] = {{0, 1}, {1, 1}, {30, 30}, {45, 30}, {4294967295u, 30}};
  for (auto [fps, bounded] : rates) EXPECT_EQ(bounded_fps(fps), bounded) << fps;
}

TEST_F(BodycamSessionTest, ASharedStartPublishesOneScreenTrackWithTheExactOptions) {
  Json args = BodycamApp::start_args("screen:0", "wss://rooms.example/bodycam", "room-token", 1920, 600, 45);
  ASSERT_EQ(start(args), "(resolved)");
  EXPECT_EQ(bodycam.rooms.calls(), (std::vector<std::string>{"connect wss://rooms.example/bodycam room-token",
                                                             "video source 1280x600 screen", "publish bodycam"}));
  PublishOptions expected;
  expected.max_bitrate = 2500000;
  expected.max_framerate = 30.0;
  expected.simulcast = false;
  expected.source = TrackSource::ScreenShare;
  expected.codec = VideoCodec::Vp8;
  EXPECT_EQ(bodycam.rooms.published_options(), std::vector<PublishOptions>{expected});
  auto contexts = bodycam.handlers.contexts();
  ASSERT_EQ(contexts.size(), 1u);
  EXPECT_EQ(contexts[0].session_id, 1u);
  EXPECT_NE(contexts[0].source, nullptr);
  EXPECT_EQ(contexts[0].bound_width, 1280u);
  EXPECT_EQ(contexts[0].bound_height, 600u);
  EXPECT_EQ(contexts[0].interval, 1000000000ns / 30);
  EXPECT_EQ(bodycam.current_session(), 1u);
  EXPECT_EQ(bodycam.states(), std::vector<Json>{sharing_state(true)});
  EXPECT_EQ(bodycam.delays.delays(), std::vector<std::chrono::milliseconds>{5000ms});
}

TEST_F(BodycamSessionTest, WithoutAUrlOrATokenTheSessionOnlyRecords) {
  std::pair<Json, Json> cases[] = {
      {"wss://rooms.example/bodycam", nullptr}, {nullptr, "room-token"}, {nullptr, nullptr}};
  for (const auto& [url, token] : cases) {
    Json args = BodycamApp::start_args("window:257", url, token, 800, 600, 0);
    ASSERT_EQ(start(args), "(resolved)") << args.dump();
    EXPECT_EQ(bodycam.handlers.contexts().back().source, nullptr);
    EXPECT_EQ(bodycam.handlers.contexts().back().interval, 1s);
  }
  EXPECT_TRUE(bodycam.rooms.calls().empty());
  EXPECT_EQ(bodycam.states(), std::vector<Json>(3, sharing_state(true)));
  EXPECT_EQ(bodycam.current_session(), 3u);
}

TEST_F(BodycamSessionTest, FailuresAfterConnectingCloseTheRoomAndLeaveNothingRunning) {
  bodycam.rooms.publish_error = "publish refused";
  EXPECT_EQ(start_shared(), "publish refused");
  bodycam.rooms.publish_error.clear();
  capture.open_error = "gone";
  EXPECT_EQ(start_shared("window:257"), "Failed to create graphics capture item from HWND: gone");
  capture.open_error.clear();
  capture.prepare_error = "no memory";
  EXPECT_EQ(start_shared(), "Failed to create Direct3D11CaptureFramePool: no memory");
  auto rooms = bodycam.rooms.rooms();
  ASSERT_EQ(rooms.size(), 3u);
  for (const auto& room : rooms) EXPECT_TRUE(room->closed());
  EXPECT_FALSE(bodycam.current_session());
  EXPECT_TRUE(bodycam.states().empty());
}

TEST_F(BodycamSessionTest, TheRoomTokenNeverReachesAnErrorText) {
  bodycam.rooms.connect_error = "could not reach wss://rooms.example/rtc?access_token=room-token (room-token)";
  EXPECT_EQ(start_shared(), "could not reach wss://rooms.example/rtc?access_token=[token] ([token])");
  bodycam.rooms.connect_error.clear();
  bodycam.rooms.publish_error = "room-token refused";
  EXPECT_EQ(start_shared(), "[token] refused");
}

TEST_F(BodycamSessionTest, TheAccessRefusalIsTheStartsError) {
  DeniedCapabilities denied;
  BodycamApp refused([this]() -> nimbra::Expected<screencap::CaptureBackend*> { return &capture; }, denied);
  EXPECT_EQ(BodycamApp::rejection(refused.call("start_bodycam", start_args("screen:0"))),
            "screen capture permission denied");
  BodycamApp no_display([]() -> nimbra::Expected<screencap::CaptureBackend*> { return nimbra::make_error("no X"); },
                        screencap::x11_capture_capabilities());
  EXPECT_EQ(BodycamApp::rejection(no_display.call("start_bodycam", start_args("screen:0"))), "no X");
}

TEST_F(BodycamSessionTest, StartsAndStopsTellThePagesOnlyWhatChanged) {
  EXPECT_EQ(stop(), "(resolved)");
  ASSERT_EQ(start_shared(), "(resolved)");
  // A bad id leaves the running session alone, without a word.
  EXPECT_EQ(start_shared("screen"), "bad source id");
  EXPECT_EQ(bodycam.current_session(), 1u);
  // A new start replaces the session silently.
  ASSERT_EQ(start_shared("window:257"), "(resolved)");
  EXPECT_EQ(bodycam.current_session(), 2u);
  EXPECT_TRUE(bodycam.rooms.rooms()[0]->closed());
  EXPECT_FALSE(bodycam.rooms.rooms()[1]->closed());
  EXPECT_EQ(stop(), "(resolved)");
  EXPECT_TRUE(bodycam.rooms.rooms()[1]->closed());
  EXPECT_FALSE(bodycam.current_session());
  EXPECT_EQ(bodycam.states(),
            (std::vector<Json>{sharing_state(false), sharing_state(true), sharing_state(true), sharing_state(false)}));
}

TEST_F(BodycamSessionTest, AStartThatFailsAfterStoppingASessionSaysTheCaptureIsGone) {
  ASSERT_EQ(start_shared(), "(resolved)");
  bodycam.rooms.connect_error = "connection refused";
  EXPECT_EQ(start_shared(), "connection refused");
  EXPECT_FALSE(bodycam.current_session());
  EXPECT_TRUE(bodycam.rooms.rooms()[0]->closed());
  // With nothing left to stop, a failure says nothing.
  EXPECT_EQ(start_shared(), "connection refused");
  EXPECT_EQ(bodycam.states(), (std::vector<Json>{sharing_state(true), sharing_state(false)}));
}

TEST_F(BodycamSessionTest, TheWatchdogEndsASessionThatNeverHandedOnAFrame) {
  ASSERT_EQ(start(start_args("screen:0")), "(resolved)");
  testing::internal::CaptureStderr();
  bodycam.delays.fire(0);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("bodycam: no frames captured after 5s \xE2\x80\x94 stopping the capture\n"), std::string::npos)
      << log;
  EXPECT_FALSE(bodycam.current_session());
  EXPECT_EQ(bodycam.states(), (std::vector<Json>{sharing_state(true), sharing_state(false, "capture-no-frames")}));
}

TEST_F(BodycamSessionTest, TheWatchdogLeavesASessionWithFrames) {
  ASSERT_EQ(start(start_args("screen:0")), "(resolved)");
  capture.emit_frames(1);
  auto published = bodycam.handlers.contexts()[0].published;
  for (auto deadline = std::chrono::steady_clock::now() + 10s;
       *published == 0 && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::yield();
  }
  ASSERT_EQ(*published, 1u);
  bodycam.delays.fire(0);
  EXPECT_EQ(bodycam.current_session(), 1u);
  EXPECT_EQ(bodycam.states(), std::vector<Json>{sharing_state(true)});
}

TEST_F(BodycamSessionTest, AnOldSessionsEndPathsLeaveTheNewSessionAlone) {
  ASSERT_EQ(start_shared(), "(resolved)");
  ASSERT_EQ(stop(), "(resolved)");
  ASSERT_EQ(start_shared(), "(resolved)");
  // The first session's watchdog wakes with nothing published, its room
  // reports a disconnect and its capture end runs late.
  bodycam.delays.fire(0);
  end_session_if_current(bodycam.app->handle(), 1, std::nullopt);
  EXPECT_EQ(bodycam.current_session(), 2u);
  EXPECT_EQ(bodycam.states(), (std::vector<Json>{sharing_state(true), sharing_state(false), sharing_state(true)}));
}

TEST_F(BodycamSessionTest, ADisconnectedRoomEndsItsSession) {
  ASSERT_EQ(start_shared(), "(resolved)");
  auto room = bodycam.rooms.rooms()[0];
  room->send({RoomEvent::Kind::Disconnected, "disconnected", "SERVER_SHUTDOWN"});
  ASSERT_TRUE(bodycam.wait_for_states(2));
  EXPECT_EQ(bodycam.states()[1], sharing_state(false));
  EXPECT_FALSE(bodycam.current_session());
  EXPECT_TRUE(room->closed());
}

TEST_F(BodycamSessionTest, TheEndOfTheCaptureEndsTheSessionOnce) {
  ASSERT_EQ(start(start_args("window:257")), "(resolved)");
  testing::internal::CaptureStderr();
  capture.close_window(kBigWindow);
  ASSERT_TRUE(bodycam.wait_for_states(2));
  // The stop that follows reports the end once more; it starts nothing new.
  ASSERT_EQ(start(start_args("screen:0")), "(resolved)");
  ASSERT_EQ(stop(), "(resolved)");
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("bodycam: capture stream ended\n"), std::string::npos) << log;
  EXPECT_EQ(bodycam.states(),
            (std::vector<Json>{sharing_state(true), sharing_state(false), sharing_state(true), sharing_state(false)}));
}

TEST_F(BodycamSessionTest, ThePagesHearWhenTheCapturedWindowIsMinimisedAndBack) {
  ASSERT_EQ(start(start_args("window:257")), "(resolved)");
  capture.emit_frames(2);
  ASSERT_TRUE(bodycam.wait_for_hidden_notices(1));
  capture.set_window_minimised(kBigWindow, true);
  capture.emit_frames(3);
  ASSERT_TRUE(bodycam.wait_for_hidden_notices(2));
  capture.set_window_minimised(kBigWindow, false);
  capture.emit_frames(2);
  ASSERT_TRUE(bodycam.wait_for_hidden_notices(3));
  ASSERT_TRUE(capture.wait_idle(60s));
  // A new session on the window while it is minimised tells so at once: the
  // pages must not keep the last session's word.
  capture.set_window_minimised(kBigWindow, true);
  ASSERT_EQ(start(start_args("window:257")), "(resolved)");
  capture.emit_frames(1);
  ASSERT_TRUE(bodycam.wait_for_hidden_notices(4));
  ASSERT_TRUE(capture.wait_idle(60s));
  EXPECT_EQ(bodycam.hidden_notices(), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(bodycam.states(), std::vector<Json>(2, sharing_state(true)));
}

TEST_F(BodycamSessionTest, OverlappingStartsLeaveOneSessionAndCloseTheOtherRoom) {
  bodycam.rooms.hold_connects();
  auto first = bodycam.backend->invoke_json("main", "start_bodycam", start_args("screen:0", "wss://a", "t"));
  auto second = bodycam.backend->invoke_json("main", "start_bodycam", start_args("screen:1", "wss://b", "t"));
  ASSERT_TRUE(bodycam.rooms.wait_for_held_connects(2));
  bodycam.rooms.release_connects();
  EXPECT_EQ(BodycamApp::rejection(bodycam.backend->wait(std::move(first))), "(resolved)");
  EXPECT_EQ(BodycamApp::rejection(bodycam.backend->wait(std::move(second))), "(resolved)");
  auto rooms = bodycam.rooms.rooms();
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_NE(rooms[0]->closed(), rooms[1]->closed());
  ASSERT_TRUE(bodycam.current_session());
  EXPECT_EQ(bodycam.states(), std::vector<Json>(2, sharing_state(true)));
}

TEST_F(BodycamSessionTest, StartsWaitingForTheirRoomsLeaveTheTaskWorkersFree) {
  // One start held in its connect for every task worker: were they waiting
  // on the workers, no other command could run until a connect came back.
  std::size_t workers = nimbra::TaskRuntime::default_worker_count();
  bodycam.rooms.hold_connects();
  std::vector<std::future<nimbra::Answer>> starts;
  for (std::size_t i = 0; i < workers; ++i) {
    starts.push_back(bodycam.backend->invoke_json("main", "start_bodycam", start_args("screen:0", "wss://a", "t")));
  }
  ASSERT_TRUE(bodycam.rooms.wait_for_held_connects(static_cast<int>(workers), 60s));
  auto listed = bodycam.backend->invoke_json("main", "list_capture_sources", Json::object());
  EXPECT_EQ(listed.wait_for(60s), std::future_status::ready) << "a command waited for the held room connects";
  bodycam.rooms.release_connects();
  for (auto& started : starts)
    EXPECT_EQ(BodycamApp::rejection(bodycam.backend->wait(std::move(started))), "(resolved)");
  EXPECT_EQ(BodycamApp::rejection(bodycam.backend->wait(std::move(listed))), "(resolved)");
}

TEST_F(BodycamSessionTest, ALateEndPathNeverEndsASessionThatStartedMeanwhile) {
  for (int round = 0; round < 20; ++round) {
    ASSERT_EQ(start(start_args("screen:0")), "(resolved)");
    std::uint64_t old_id = *bodycam.current_session();
    std::thread late([&] { end_session_if_current(bodycam.app->handle(), old_id, std::nullopt); });
    ASSERT_EQ(start(start_args("screen:1")), "(resolved)");
    late.join();
    EXPECT_EQ(bodycam.current_session(), old_id + 1) << round;
  }
}

}  // namespace
}  // namespace corvane
