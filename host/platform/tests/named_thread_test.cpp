#include "platform/named_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace corvane {
namespace {

bool a_thread_is_named(const std::string& name) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string shown;
    std::getline(comm, shown);
    if (shown == name) return true;
  }
  return false;
}

// Callers look a thread up by its name right after starting it; the new
// thread may not have run at all by then.
TEST(NamedThreadTest, TheNameHoldsWhenTheStartReturns) {
  for (int round = 0; round < 200; ++round) {
    std::atomic<bool> release{false};
    auto thread = start_named_thread("a-rather-long-thread-name", [&] {
      while (!release) std::this_thread::yield();
    });
    ASSERT_TRUE(thread) << thread.error();
    EXPECT_TRUE(a_thread_is_named("a-rather-long-t")) << "round " << round;
    release = true;
    thread->join();
  }
}

}  // namespace
}  // namespace corvane
