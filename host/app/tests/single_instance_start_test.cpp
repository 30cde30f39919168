#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/tests/child_program.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits for one of the two children to end; answers it and its exit status,
// or -1 when neither ends within the bound.
std::pair<pid_t, int> first_to_end(pid_t a, pid_t b, std::chrono::seconds bound) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < deadline) {
    for (pid_t child : {a, b}) {
      int status = 0;
      if (::waitpid(child, &status, WNOHANG) == child) return {child, status};
    }
    std::this_thread::sleep_for(5ms);
  }
  return {-1, 0};
}

// Everything the children print, up to the end of the pipe.
std::string read_to_end(int fd) {
  std::string text;
  char buffer[256];
  pollfd readable{fd, POLLIN, 0};
  while (::poll(&readable, 1, 60000) == 1) {
    ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

TEST(SingleInstanceStart, TwoStartsAtTheSameMomentLeaveOneInstance) {
  fs::path runtime = fs::temp_directory_path() / ("corvane-race-" + std::to_string(::getpid()));
  fs::create_directories(runtime);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  for (int round = 0; round < 50; ++round) {
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    pid_t a = start_program({SINGLE_INSTANCE_CHILD, "com.example.race"}, -1, out[1]);
    pid_t b = start_program({SINGLE_INSTANCE_CHILD, "com.example.race"}, -1, out[1]);
    ::close(out[1]);
    // The later of the two hands over to the other and ends; the running
    // instance stays until it is ended here.
    auto [ended, status] = first_to_end(a, b, 60s);
    for (pid_t child : {a, b}) {
      if (child != ended) stop_program(child);
    }
    std::string printed = read_to_end(out[0]);
    ::close(out[0]);
    ASSERT_NE(ended, -1) << "round " << round << ": both starts kept running";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ": status " << status;
    ASSERT_EQ(printed, "instance\n") << "round " << round;
  }
  fs::remove_all(runtime);
}

}  // namespace
}  // namespace corvane
