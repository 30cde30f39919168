#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "global_keys/key_listener.h"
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

// Stops the X server also when an assertion ends the test early.
struct ServerGuard {
  pid_t server;
  ~ServerGuard() { stop_program(server); }
};

// Pumps until `done` holds for what arrived, or 10 s have passed.
template <typename Done>
std::vector<std::string> pump_until(KeySource& source, Done done) {
  std::vector<std::string> seen;
  auto deadline = std::chrono::steady_clock::now() + 10s;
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

// Waits up to 10 s for the server's keyboard and pointer state to agree.
template <typename Holds>
bool wait_for_state(SystemInput& input, Holds holds) {
  auto deadline = std::chrono::steady_clock::now() + 10s;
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

constexpr unsigned kKeyV = 55;  // X key codes of V and B
constexpr unsigned kKeyB = 56;

TEST(X11KeySource, ReleasesWhatWentUpWhileItsConnectionWasGone) {
  ServerGuard xvfb{start_xvfb(std::to_string(90 + getpid() % 100))};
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
// when the keyboard or pointer changed, so the count reads it itself).
class WatchedInput : public SystemInput {
 public:
  WatchedInput(SystemInput& input, const ListenerShared& shared) : input_(input), shared_(shared) {}
  std::optional<std::uint64_t> idle_ms() override { return input_.idle_ms(); }
  std::optional<InputState> state() override {
    auto idle = input_.idle_ms();
    auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    if (idle && now - static_cast<std::int64_t>(*idle) - shared_.last_input_ms > 3000) ++unseen_by_counter;
    return input_.state();
  }
  std::atomic<int> unseen_by_counter{0};

 private:
  SystemInput& input_;
  const ListenerShared& shared_;
};

TEST(X11KeySource, TheWatchdogLeavesHeldKeysAndScreenSaverResetsAloneButNotASilentSource) {
  ServerGuard xvfb{start_xvfb(std::to_string(90 + getpid() % 100))};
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
  env.now_ms = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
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
  for (int i = 0; i < 500 && !shared.listening; ++i) std::this_thread::sleep_for(20ms);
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

  // The source stops taking events while it counts as listening: the
  // pointer moving unseen makes the watchdog restart it.
  source_stops = true;
  source_thread.join();
  EXPECT_TRUE(shared.listening);
  auto deadline = std::chrono::steady_clock::now() + 30s;
  for (int x = 0; std::chrono::steady_clock::now() < deadline; x = (x + 7) % 500) {
    typist.send("mousemove " + std::to_string(x) + " 10\n");
    std::unique_lock lock(mutex);
    if (reported.wait_for(lock, 200ms, [&] { return !reports.empty(); })) break;
  }
  watchdog_stops = true;
  watchdog_thread.join();
  EXPECT_EQ(reports, std::vector<std::string>{"global key listener: hooks stopped receiving input, reinstalling"});
}

TEST(X11KeySource, HearsKeysAndButtonsAndSurvivesTheDisplayGoing) {
  std::string number = std::to_string(90 + getpid() % 100);
  pid_t xvfb = start_xvfb(number);
  auto source = make_x11_key_source();
  ASSERT_TRUE(source->open().ok());
  auto idle = make_x11_system_input();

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
