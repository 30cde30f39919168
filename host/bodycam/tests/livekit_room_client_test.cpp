#include "bodycam/livekit_room_client.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's count of the heap in use (Debian ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <thread>

#include "bodycam/i420_frame.h"
#include "bodycam/tests/bodycam_fixture.h"
#include "livekit_pin.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

const std::string kToken = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJib2R5Y2FtIn0.c2lnbmF0dXJl";

// The names of the process's threads.
std::multiset<std::string> threads() {
  std::multiset<std::string> names;
  for (const auto& entry : fs::directory_iterator("/proc/self/task")) {
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    std::getline(comm, name);
    names.insert(name);
  }
  return names;
}

// The bytes the process's heap holds, the SDK's included. Under the
// sanitizer freed blocks wait in its quarantine, so only its own count says
// what is still held.
std::size_t heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// A loopback port that nothing listens on: bound once, then let go.
int free_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// A service that refuses every WebSocket upgrade with 401.
class RefusingService {
 public:
  RefusingService() {
    server_.Get(".*", [](const httplib::Request&, httplib::Response& response) {
      response.status = 401;
      response.set_content("invalid token", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~RefusingService() {
    server_.stop();
    thread_.join();
  }
  int port() const { return port_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

TEST(LiveKitRoomClientTest, BadAddressesAreRefusedBeforeTheLibraryLoads) {
  // A missing library would fail every connect: these fail first.
  LiveKitRoomClient client("/nonexistent/livekit.so", kLiveKitVersion);
  struct Case {
    std::string url;
    std::string token;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {"https://rooms.example", kToken, "LiveKit: the room url must begin with ws:// or wss://"},
           {"memory:room", kToken, "LiveKit: the room url must begin with ws:// or wss://"},
           {"wss://", kToken, "LiveKit: the room url names no host"},
           {"ws:///rtc", kToken, "LiveKit: the room url names no host"},
           {"wss://rooms.example", "", "LiveKit: the room token is empty"},
           {"wss://rooms.example", "room-token", "LiveKit: the room token is not a JWT"},
           {"wss://rooms.example", "a.b", "LiveKit: the room token is not a JWT"},
           {"wss://rooms.example", "a.b.c.d", "LiveKit: the room token is not a JWT"},
           {"wss://rooms.example", "a..c", "LiveKit: the room token is not a JWT"},
           {"wss://rooms.example", "a.b c.d", "LiveKit: the room token is not a JWT"},
       }) {
    auto room = client.connect(c.url, c.token);
    ASSERT_FALSE(room) << c.url << " " << c.token;
    EXPECT_EQ(room.error(), c.error) << c.url << " " << c.token;
  }
  EXPECT_TRUE(check_room_address("wss://rooms.example/bodycam", kToken));
}

TEST(LiveKitRoomClientTest, AMissingOrMismatchedLibraryIsNamed) {
  LiveKitRoomClient missing("/nonexistent/livekit.so", kLiveKitVersion);
  auto room = missing.connect("ws://127.0.0.1:1", kToken);
  ASSERT_FALSE(room);
  EXPECT_EQ(room.error(), "LiveKit: the SDK library /nonexistent/livekit.so is missing (scripts/setup installs it)");

  auto mismatched = LiveKitLibrary::load(kLiveKitLibraryPath, "0.0.1");
  ASSERT_FALSE(mismatched);
  EXPECT_EQ(mismatched.error(), std::string("LiveKit: ") + kLiveKitLibraryPath + " is version " + kLiveKitVersion +
                                    ", this build needs 0.0.1");

  // Not the SDK: a file with the right manifest beside it that is no
  // shared object.
  fs::path folder = fs::path(::testing::TempDir()) / "livekit-not-a-library";
  fs::create_directories(folder);
  std::ofstream(folder / "package.json") << R"({"version": ")" << kLiveKitVersion << R"("})";
  std::ofstream(folder / "binding.node") << "not a shared object";
  auto broken = LiveKitLibrary::load(folder / "binding.node", kLiveKitVersion);
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().starts_with("LiveKit: cannot load " + (folder / "binding.node").string() + ": "))
      << broken.error();
}

TEST(LiveKitRoomClientTest, TheLibraryLoadsInitializesAndDisposes) {
  {
    auto library = LiveKitLibrary::load(kLiveKitLibraryPath, kLiveKitVersion);
    ASSERT_TRUE(library) << library.error();
    EXPECT_EQ(threads().count("livekit-events"), 1u);
    // One process, one SDK.
    auto second = LiveKitLibrary::load(kLiveKitLibraryPath, kLiveKitVersion);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), "LiveKit: the SDK is already loaded");
  }
  // Our event thread ends with it.
  EXPECT_EQ(threads().count("livekit-events"), 0u);
}

TEST(LiveKitRoomClientTest, ConnectsThatFailEndInAClearErrorEachTime) {
  RefusingService refusing;
  LiveKitRoomClient client(kLiveKitLibraryPath, kLiveKitVersion);
  ASSERT_TRUE(client.library());
  std::string refused = "ws://127.0.0.1:" + std::to_string(free_port());
  std::string unauthorized = "ws://127.0.0.1:" + std::to_string(refusing.port());
  std::optional<std::size_t> threads_after_first;
  // Each twice: a second connect after a failure fails the same way.
  for (const std::string& url : {refused, unauthorized, refused, unauthorized}) {
    // The connect waits for the SDK's answer only so long
    // (kLiveKitConnectWait); a failure in time is the SDK's own.
    auto room = client.connect(url, kToken);
    ASSERT_FALSE(room) << url;
    EXPECT_TRUE(room.error().starts_with("LiveKit: connect failed: ")) << url << ": " << room.error();
    if (url == unauthorized) {
      EXPECT_NE(room.error().find("401"), std::string::npos) << room.error();
    }
    EXPECT_EQ(room.error().find(kToken), std::string::npos);
    // A failed connect leaves no thread behind: the SDK's threads are
    // there after the first connect and stay as they are.
    if (!threads_after_first) threads_after_first = threads().size();
    EXPECT_LE(threads().size(), *threads_after_first) << url;
  }
  EXPECT_EQ(threads().count("livekit-events"), 1u);
}

TEST(LiveKitRoomClientTest, ABodycamStartThatCannotConnectLeavesNothingRunning) {
  LiveKitRoomClient client(kLiveKitLibraryPath, kLiveKitVersion);
  screencap::FakeCaptureBackend capture;
  capture.display_list = {{0, {0, 0, 1920, 1080}}};
  BodycamApp bodycam([&]() -> nimbra::Expected<screencap::CaptureBackend*> { return &capture; },
                     screencap::x11_capture_capabilities(), &client);
  ASSERT_EQ(BodycamApp::rejection(bodycam.call("start_bodycam", BodycamApp::start_args("screen:0"))), "(resolved)");
  std::string url = "ws://127.0.0.1:" + std::to_string(free_port());
  std::string error =
      BodycamApp::rejection(bodycam.call("start_bodycam", BodycamApp::start_args("screen:0", url, kToken)));
  EXPECT_TRUE(error.starts_with("LiveKit: connect failed: ")) << error;
  EXPECT_FALSE(bodycam.current_session());
  // The record-only session it stopped is reported gone; the failure itself
  // sends nothing more.
  EXPECT_EQ(bodycam.states(), (std::vector<nimbra::Json>{sharing_state(true), sharing_state(false)}));
}

TEST(LiveKitRoomClientTest, ASourceWithoutAPublishedTrackDropsItsFrames) {
  LiveKitRoomClient client(kLiveKitLibraryPath, kLiveKitVersion);
  auto library = client.library();
  ASSERT_TRUE(library) << library.error();
  auto source = LiveKitVideoSource::make(*library, 1280, 720, true);
  ASSERT_NE(source->handle(), 0u) << source->error();
  std::vector<std::uint8_t> bgra(1280 * 720 * 4, 0x80);
  auto frame = bgra_to_i420_frame(bgra, 1280, 720);
  ASSERT_TRUE(frame);
  std::size_t before = heap_in_use();
  for (int i = 0; i < 60; ++i) source->capture_frame(*frame);
  // Kept, 60 frames of 1280 × 720 would be over 80 MB.
  std::size_t after = heap_in_use();
  EXPECT_LT(after - std::min(before, after), std::size_t{20} << 20);
}

TEST(LiveKitRoomClientTest, RoomEventsTellDisconnectsWithTheirReasonAndNameTheOthers) {
  namespace lk = livekit::proto;
  lk::RoomEvent disconnected;
  disconnected.set_room_handle(7);
  disconnected.mutable_disconnected()->set_reason(lk::ROOM_DELETED);
  lk::RoomEvent reconnecting;
  reconnecting.mutable_reconnecting();
  lk::RoomEvent reconnected;
  reconnected.mutable_reconnected();
  lk::RoomEvent state;
  state.mutable_connection_state_changed()->set_state(lk::CONN_RECONNECTING);
  struct Case {
    const lk::RoomEvent& event;
    RoomEvent::Kind kind;
    std::string name;
    std::string reason;
  };
  for (const Case& c : std::vector<Case>{
           {disconnected, RoomEvent::Kind::Disconnected, "disconnected", "ROOM_DELETED"},
           {reconnecting, RoomEvent::Kind::Other, "reconnecting", ""},
           {reconnected, RoomEvent::Kind::Other, "reconnected", ""},
           {state, RoomEvent::Kind::Other, "connection_state_changed", ""},
       }) {
    auto told = room_event_from(c.event);
    ASSERT_TRUE(told) << c.name;
    EXPECT_EQ(told->kind, c.kind) << c.name;
    EXPECT_EQ(told->name, c.name);
    EXPECT_EQ(told->reason, c.reason) << c.name;
  }
  lk::RoomEvent end;
  end.mutable_eos();
  EXPECT_FALSE(room_event_from(end));
}

TEST(LiveKitRoomClientTest, TheHandlesAnEventBringsAreFoundAtAnyDepth) {
  namespace lk = livekit::proto;
  lk::FfiEvent event;
  auto* result = event.mutable_connect()->mutable_result();
  event.mutable_connect()->set_async_id(12);
  result->mutable_room()->mutable_handle()->set_id(1);
  result->mutable_local_participant()->mutable_handle()->set_id(2);
  auto* other = result->add_participants();
  other->mutable_participant()->mutable_handle()->set_id(3);
  other->add_publications()->mutable_handle()->set_id(4);
  other->add_publications()->mutable_handle()->set_id(5);
  auto handles = owned_handles(event);
  std::sort(handles.begin(), handles.end());
  EXPECT_EQ(handles, (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(callback_async_id(event), 12u);

  lk::FfiEvent room_event;
  room_event.mutable_room_event()->set_room_handle(9);
  EXPECT_FALSE(callback_async_id(room_event));
  EXPECT_TRUE(owned_handles(room_event).empty());
}

}  // namespace
}  // namespace corvane
