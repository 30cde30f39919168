#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "global_keys/key_listener.h"
#include "global_keys/key_source.h"
#include "platform/tests/child_program.h"
#include "platform/tests/input_maker.h"
#include "platform/tests/x_watch.h"
#include "platform/tests/xvfb_server.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Pumps until `done` holds for what arrived, or the bound has passed.
template <typename Done>
std::vector<std::string> pump_until(KeySource& source, Done done) {
  std::vector<std::string> seen;
  auto deadline = std::chrono::steady_clock::now() + kXWaitBound;
  while (!done(seen) && std::chrono::steady_clock::now() < deadline) {
    auto pumped =
        source.pump(50ms, [&](const std::string& code, bool down) { seen.push_back(code + (down ? " down" : " up")); });
    if (!pumped) break;
  }
  return seen;
}

// One xdotool that takes its commands from a pipe, so a key stays down
// between two commands (the server lets go of what an XTest client held
// when it leaves).
class Typist {
 public:
  Typist() : pipe_(popen("xdotool -", "w")) {}
  ~Typist() { pclose(pipe_); }
  void send(const std::string& commands) {
    std::fputs(commands.c_str(), pipe_);
    std::fflush(pipe_);
  }

 private:
  std::FILE* pipe_;
};

// Waits, bounded, for the server's keyboard and pointer state to agree.
template <typename Holds>
bool wait_for_state(SystemInput& input, Holds holds) {
  auto deadline = std::chrono::steady_clock::now() + kXWaitBound;
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto state = input.state(); state && holds(*state)) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

std::set<int> socket_fds() {
  std::set<int> fds;
  DIR* dir = opendir("/proc/self/fd");
  while (dirent* entry = readdir(dir)) {
    char target[64] = {};
    std::string link = std::string("/proc/self/fd/") + entry->d_name;
    if (readlink(link.c_str(), target, sizeof target - 1) > 0 && std::strncmp(target, "socket:", 7) == 0) {
      fds.insert(std::atoi(entry->d_name));
    }
  }
  closedir(dir);
  return fds;
}

std::int64_t steady_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr unsigned kKeyV = 55;  // X key codes of V and B
constexpr unsigned kKeyB = 56;

TEST(X11KeySource, ReleasesWhatWentUpWhileItsConnectionWasGone) {
  XvfbServer xvfb;
  ASSERT_EQ(xvfb.failure(), "");
  auto input = make_x11_system_input();
  ASSERT_TRUE(input->state());
  std::set<int> before = socket_fds();
  auto source = make_x11_key_source();
  ASSERT_TRUE(source->open().ok());
  std::vector<int> opened;
  std::ranges::set_difference(socket_fds(), before, std::back_inserter(opened));
  ASSERT_EQ(opened.size(), 1u);

  Typist typist;
  typist.send("keydown v\nkeydown b\nmousedown 9\n");
  auto held = pump_until(*source, [](const auto& seen) { return seen.size() >= 3; });
  EXPECT_EQ(held, (std::vector<std::string>{"KeyV down", "KeyB down", "Mouse4 down"}));

  // The connection is cut; V and the button go up before the source is back.
  shutdown(opened[0], SHUT_RDWR);
  EXPECT_FALSE(source->pump(1000ms, [](const std::string&, bool) {}).ok());
  source->close();
  typist.send("keyup v\nmouseup 9\n");
  ASSERT_TRUE(wait_for_state(*input, [](const InputState& state) {
    return !state.key_down(kKeyV) && !state.button_down(9) && state.key_down(kKeyB);
  }));
  ASSERT_TRUE(source->open().ok());
  auto after = pump_until(*source, [](const auto& seen) { return !seen.empty(); });
  EXPECT_EQ(after, (std::vector<std::string>{"KeyV up", "Mouse4 up"}));

  // B stayed down through the gap and goes up as usual.
  typist.send("keyup b\n");
  after = pump_until(*source, [](const auto& seen) { return !seen.empty(); });
  EXPECT_EQ(after, std::vector<std::string>{"KeyB up"});
}

// What the system input reports, and how often its idle counter alone
// showed input the source did not see.
// The system input, counting the checks at which its idle counter alone
// showed input the source did not see (the watchdog reads the counter only
// when the keys or buttons changed, so the count reads it itself).
class WatchedInput : public SystemInput {
 public:
  WatchedInput(SystemInput& input, const ListenerShared& shared) : input_(input), shared_(shared) {}
  std::optional<std::uint64_t> idle_ms() override { return input_.idle_ms(); }
  std::optional<InputState> state() override {
    auto idle = input_.idle_ms();
    if (idle && steady_ms() - static_cast<std::int64_t>(*idle) - shared_.last_input_ms > 3000) ++unseen_by_counter;
    return input_.state();
  }
  std::atomic<int> unseen_by_counter{0};

 private:
  SystemInput& input_;
  const ListenerShared& shared_;
};

TEST(X11KeySource, TheWatchdogLeavesHeldKeysAndScreenSaverResetsAloneButNotASilentSource) {
  XvfbServer xvfb;
  ASSERT_EQ(xvfb.failure(), "");
  auto source = make_x11_key_source();
  auto x11_input = make_x11_system_input();
  ListenerShared shared;
  WatchedInput input(*x11_input, shared);
  std::mutex mutex;
  std::condition_variable reported;
  std::vector<std::string> reports;
  std::atomic<bool> source_stops{false}, watchdog_stops{false};
  ListenerEnvironment env;
  env.sleep = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); };
  env.now_ms = steady_ms;
  env.status = [](bool, std::optional<std::string>) {};
  env.report = [&](const std::string& line, bool) {
    std::lock_guard lock(mutex);
    reports.push_back(line);
    reported.notify_all();
  };
  env.watchdog_period = 100ms;
  ListenerEnvironment source_env = env, watchdog_env = env;
  source_env.stopping = [&] { return source_stops.load(); };
  watchdog_env.stopping = [&] { return watchdog_stops.load(); };
  std::thread source_thread([&] { key_source_loop(*source, shared, source_env); });
  for (auto deadline = std::chrono::steady_clock::now() + kXWaitBound;
       !shared.listening && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(20ms);
  }
  // No assertion ends the test before the threads are joined.
  EXPECT_TRUE(shared.listening);
  std::thread watchdog_thread([&] { key_watchdog_loop(input, shared, watchdog_env); });

  // Three resets of the screen saver, each more than 3 s after the source
  // last saw input, then V held for 10 s with the server's auto-repeat on.
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(3300ms);
    waitpid(start_program({"xset", "s", "reset"}), nullptr, 0);
  }
  Typist typist;
  typist.send("keydown v\n");
  std::this_thread::sleep_for(10s);
  typist.send("keyup v\n");
  EXPECT_TRUE(wait_for_state(*x11_input, [](const InputState& state) { return !state.key_down(kKeyV); }));
  std::this_thread::sleep_for(300ms);
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(reports, std::vector<std::string>{});
  }
  EXPECT_GT(input.unseen_by_counter.load(), 0);

  // The source stops taking events while it counts as listening: V going
  // down and up unseen makes the watchdog restart it.
  source_stops = true;
  source_thread.join();
  EXPECT_TRUE(shared.listening);
  auto deadline = std::chrono::steady_clock::now() + kXWaitBound;
  for (bool down = true; std::chrono::steady_clock::now() < deadline; down = !down) {
    typist.send(down ? "keydown v\n" : "keyup v\n");
    std::unique_lock lock(mutex);
    if (reported.wait_for(lock, 200ms, [&] { return !reports.empty(); })) break;
  }
  watchdog_stops = true;
  watchdog_thread.join();
  EXPECT_EQ(reports, std::vector<std::string>{"global key listener: hooks stopped receiving input, reinstalling"});
}

// Waits, bounded, for the server's idle counter to count input at or after
// `since_ms` of the steady clock (the server's clock, but for the
// milliseconds both sides round to).
bool counted_input_since(SystemInput& input, std::int64_t since_ms) {
  auto deadline = std::chrono::steady_clock::now() + kXWaitBound;
  while (std::chrono::steady_clock::now() < deadline) {
    auto idle = input.idle_ms();
    if (idle && steady_ms() - static_cast<std::int64_t>(*idle) >= since_ms - 2) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST(X11KeySource, TheWatchdogTakesNoMoveOfThePointerForInputTheSourceMissed) {
  XvfbServer xvfb;
  ASSERT_EQ(xvfb.failure(), "");
  auto source = make_x11_key_source();
  ASSERT_TRUE(source->open().ok());
  auto input = make_x11_system_input();
  InputMaker maker;
  ASSERT_TRUE(maker.connected());
  ListenerShared shared;
  shared.listening = true;
  KeyWatchdog watchdog;
  // Each input as the listener's two threads take it: the input is made,
  // the source takes what reached it, the watchdog checks.
  auto check_after = [&](const std::function<bool()>& make_input, bool source_takes) {
    std::int64_t made_at = steady_ms();
    EXPECT_TRUE(make_input());
    EXPECT_TRUE(counted_input_since(*input, made_at));
    if (source_takes) {
      auto seen = source->pump(50ms, [](const std::string&, bool) {});
      EXPECT_TRUE(seen.ok());
      if (seen && *seen > 0) shared.last_input_ms = steady_ms();
    }
    return watchdog.check(*input, shared, steady_ms());
  };

  // The source saw nothing for 10 s; then a script or a remote desktop
  // warps the pointer round, and a device moves it: no restart.
  shared.last_input_ms = steady_ms() - 10'000;
  int restarts = 0;
  for (std::int16_t step = 1; step <= 16; ++step) {
    std::int16_t x = step * 37, y = step * 23;
    restarts += check_after([&] { return step <= 8 ? maker.warp_pointer(x, y) : maker.move_pointer(x, y); }, true);
  }
  EXPECT_EQ(restarts, 0);

  // The source sees nothing for 10 s again, and misses a key going down:
  // suspected at the first check, restarted at the second.
  shared.last_input_ms = steady_ms() - 10'000;
  EXPECT_FALSE(check_after([&] { return maker.key(kKeyV, true); }, false));
  EXPECT_TRUE(watchdog.check(*input, shared, steady_ms()));
  EXPECT_TRUE(maker.key(kKeyV, false));
}

TEST(X11KeySource, HearsKeysAndButtonsAndSurvivesTheDisplayGoing) {
  XvfbServer xvfb;
  ASSERT_EQ(xvfb.failure(), "");
  auto source = make_x11_key_source();
  ASSERT_TRUE(source->open().ok());
  auto idle = make_x11_system_input();

  auto typed_from = std::chrono::steady_clock::now();
  pid_t typing = start_program({"xdotool", "keydown", "v", "sleep", "0.3", "keyup", "v", "click", "2", "click", "3",
                                "click", "8", "click", "9", "click", "1"});
  const std::vector<std::string> typed{"KeyV down", "KeyV up",   "Mouse1 down", "Mouse1 up", "Mouse2 down",
                                       "Mouse2 up", "Mouse3 down", "Mouse3 up", "Mouse4 down", "Mouse4 up"};
  auto seen = pump_until(*source, [&](const auto& seen) { return seen.size() >= typed.size(); });
  waitpid(typing, nullptr, 0);
  EXPECT_EQ(seen, typed);
  // The server counts its idle time from the typing, which began after
  // typed_from on the same clock: the idle time cannot be longer than the
  // time since, but for the milliseconds both sides round to.
  auto idle_ms = idle->idle_ms();
  ASSERT_TRUE(idle_ms);
  auto since_typing = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - typed_from);
  EXPECT_LE(*idle_ms, static_cast<std::uint64_t>(since_typing.count()) + 2);

  // The display goes away, its number kept from other servers: an error, not
  // the end of the process.
  std::string gone = xvfb.name();
  ASSERT_EQ(xvfb.stop_and_hold_the_number(), "");
  auto lost = source->pump(500ms, [](const std::string&, bool) {});
  EXPECT_FALSE(lost.ok());
  source->close();
  auto reopened = source->open();
  ASSERT_FALSE(reopened.ok());
  EXPECT_NE(reopened.error().find("cannot connect to the X display " + gone), std::string::npos);
  EXPECT_FALSE(idle->idle_ms());

  // It comes back with a display.
  XvfbServer again;
  ASSERT_EQ(again.failure(), "");
  EXPECT_TRUE(source->open().ok());
  EXPECT_TRUE(idle->idle_ms());
}

}  // namespace
}  // namespace corvane
