#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "global_keys/key_source.h"
#include "platform/tests/child_program.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Xvfb on a free display number; answers its pid and sets DISPLAY.
pid_t start_xvfb(const std::string& number) {
  // A killed server leaves its socket and lock behind.
  std::string socket = "/tmp/.X11-unix/X" + number;
  unlink(socket.c_str());
  unlink(("/tmp/.X" + number + "-lock").c_str());
  pid_t xvfb = start_program({"Xvfb", ":" + number, "-nolisten", "tcp"});
  for (int i = 0; i < 100 && access(socket.c_str(), F_OK) != 0; ++i) std::this_thread::sleep_for(50ms);
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return xvfb;
}

std::vector<std::string> pump_for(KeySource& source, std::chrono::milliseconds duration) {
  std::vector<std::string> seen;
  auto deadline = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < deadline) {
    auto pumped =
        source.pump(50ms, [&](const std::string& code, bool down) { seen.push_back(code + (down ? " down" : " up")); });
    if (!pumped) break;
  }
  return seen;
}

TEST(X11KeySource, HearsKeysAndButtonsAndSurvivesTheDisplayGoing) {
  std::string number = std::to_string(90 + getpid() % 100);
  pid_t xvfb = start_xvfb(number);
  auto source = make_x11_key_source();
  ASSERT_TRUE(source->open().ok());
  auto idle = make_x11_idle_clock();

  pid_t typing = start_program({"xdotool", "keydown", "v", "sleep", "0.3", "keyup", "v", "click", "2", "click", "3",
                                "click", "8", "click", "9", "click", "1"});
  auto seen = pump_for(*source, 1500ms);
  waitpid(typing, nullptr, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"KeyV down", "KeyV up", "Mouse1 down", "Mouse1 up", "Mouse2 down",
                                            "Mouse2 up", "Mouse3 down", "Mouse3 up", "Mouse4 down", "Mouse4 up"}));
  auto idle_ms = idle->idle_ms();
  ASSERT_TRUE(idle_ms);
  EXPECT_LT(*idle_ms, 5000u);

  // The display goes away: an error, not the end of the process.
  stop_program(xvfb);
  auto lost = source->pump(500ms, [](const std::string&, bool) {});
  EXPECT_FALSE(lost.ok());
  source->close();
  auto reopened = source->open();
  ASSERT_FALSE(reopened.ok());
  EXPECT_NE(reopened.error().find("cannot connect to the X display :" + number), std::string::npos);
  EXPECT_FALSE(idle->idle_ms());

  // It comes back with the display.
  xvfb = start_xvfb(number);
  EXPECT_TRUE(source->open().ok());
  EXPECT_TRUE(idle->idle_ms());
  stop_program(xvfb);
}

}  // namespace
}  // namespace corvane
