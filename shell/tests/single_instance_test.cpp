#include "nimbra/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>

#include "fake_backend.h"
#include "nimbra/app.h"

namespace nimbra {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(runtime);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  void TearDown() override {
    app.reset();
    fs::remove_all(runtime);
  }

  void start_first_instance() {
    Context context;
    context.identifier = "com.example.single";
    Builder builder;
    builder.plugin(std::make_shared<SingleInstancePlugin>(
        std::vector<std::string>{"prog"},
        [this](HostApp&, const std::vector<std::string>& args, const std::string& cwd) {
          received_args = args;
          received_cwd = cwd;
        }));
    app.emplace(std::move(builder.build(context, backend).value()));
  }

  fs::path runtime = fs::temp_directory_path() / ("nimbra-runtime-" + std::to_string(::getpid()));
  std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
  std::optional<App> app;
  std::vector<std::string> received_args;
  std::string received_cwd;
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsArgumentsOverAndWaitsForTheCallback) {
  start_first_instance();
  fs::path socket = SingleInstancePlugin::socket_path("com.example.single");
  EXPECT_EQ(socket.parent_path(), runtime);
  auto second = std::async(std::launch::async, [&] {
    return SingleInstancePlugin::hand_over(socket, {"prog", "tolvo://auth?token=x"}, "/home/someone");
  });
  // The second start waits while the callback has not run on the main thread.
  EXPECT_EQ(second.wait_for(200ms), std::future_status::timeout);
  while (second.wait_for(1ms) != std::future_status::ready) backend->pump();
  EXPECT_EQ(second.get(), SingleInstancePlugin::HandOver::Answered);
  EXPECT_EQ(received_args, (std::vector<std::string>{"prog", "tolvo://auth?token=x"}));
  EXPECT_EQ(received_cwd, "/home/someone");
}

TEST_F(SingleInstanceTest, WithoutARunningInstanceNobodyAnswers) {
  fs::path socket = SingleInstancePlugin::socket_path("com.example.none");
  EXPECT_EQ(SingleInstancePlugin::hand_over(socket, {"prog"}, "/"), SingleInstancePlugin::HandOver::NoInstance);
}

TEST_F(SingleInstanceTest, AStaleSocketFromACrashedRunIsReplaced) {
  fs::path socket = SingleInstancePlugin::socket_path("com.example.single");
  std::ofstream(socket) << "";
  start_first_instance();
  auto second = std::async(std::launch::async, [&] { return SingleInstancePlugin::hand_over(socket, {"p"}, "/"); });
  while (second.wait_for(1ms) != std::future_status::ready) backend->pump();
  EXPECT_EQ(second.get(), SingleInstancePlugin::HandOver::Answered);
}

// A local client that connects and stays silent, or sends an endless line,
// is dropped after the bound; the start behind it is still answered.
TEST_F(SingleInstanceTest, ASilentOrEndlessClientDoesNotHoldUpTheNextStart) {
  start_first_instance();
  fs::path socket = SingleInstancePlugin::socket_path("com.example.single");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket.c_str(), sizeof(address.sun_path) - 1);
  for (bool endless : {false, true}) {
    int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    std::future<void> sender;
    if (endless) {
      // Sends until the listener closes its end.
      sender = std::async(std::launch::async, [client] {
        std::string chunk(64 << 10, '[');
        while (::send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0) {
        }
      });
    }
    received_args.clear();
    auto second = std::async(std::launch::async, [&] {
      return SingleInstancePlugin::hand_over(socket, {"prog", endless ? "after endless" : "after silent"}, "/", 60s);
    });
    while (second.wait_for(1ms) != std::future_status::ready) backend->pump();
    EXPECT_EQ(second.get(), SingleInstancePlugin::HandOver::Answered) << endless;
    EXPECT_EQ(received_args, (std::vector<std::string>{"prog", endless ? "after endless" : "after silent"}));
    if (endless) sender.get();
    ::close(client);
  }
}

}  // namespace
}  // namespace nimbra
