#include "nimbra/task_runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <stdexcept>
#include <string>

namespace nimbra {
namespace {

using namespace std::chrono_literals;

TEST(TaskRuntime, SpawnedTasksRunConcurrently) {
  TaskRuntime runtime(2);
  std::latch both(2);
  std::promise<void> done;
  // Each task waits for the other, so this only finishes when two run at once.
  runtime.spawn([&] { both.arrive_and_wait(); });
  runtime.spawn([&] {
    both.arrive_and_wait();
    done.set_value();
  });
  EXPECT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
}

TEST(TaskRuntime, BlockingPoolGrowsForWaitingJobs) {
  TaskRuntime runtime(1);
  constexpr int kJobs = 8;
  std::latch all(kJobs);
  std::vector<std::future<int>> results;
  for (int i = 0; i < kJobs; ++i) {
    results.push_back(runtime.spawn_blocking([&all, i] {
      all.arrive_and_wait();
      return i * i;
    }));
  }
  for (int i = 0; i < kJobs; ++i) {
    ASSERT_EQ(results[i].wait_for(5s), std::future_status::ready);
    EXPECT_EQ(results[i].get(), i * i);
  }
}

TEST(TaskRuntime, QueuedTasksStillRunAtShutdown) {
  std::atomic<int> ran = 0;
  {
    TaskRuntime runtime(1);
    for (int i = 0; i < 100; ++i) runtime.spawn([&] { ++ran; });
  }
  EXPECT_EQ(ran.load(), 100);
}

TEST(TaskRuntime, ATaskMayDestroyTheRuntime) {
  auto runtime = std::make_shared<TaskRuntime>(1);
  std::promise<void> done;
  auto* raw = runtime.get();
  raw->spawn([runtime = std::move(runtime), &done]() mutable {
    runtime.reset();
    done.set_value();
  });
  EXPECT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
}

TEST(TaskRuntime, AnExceptionInATaskIsHandedOverAndTheWorkerGoesOn) {
  TaskRuntime runtime(1);
  std::promise<std::string> failure;
  std::promise<void> next;
  runtime.spawn([] { throw std::runtime_error("disk on fire"); },
                [&](const std::string& what) { failure.set_value(what); });
  runtime.spawn([] { throw 42; });
  runtime.spawn([&] { next.set_value(); });
  auto text = failure.get_future();
  ASSERT_EQ(text.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(text.get(), "disk on fire");
  EXPECT_EQ(next.get_future().wait_for(5s), std::future_status::ready);
}

}  // namespace
}  // namespace nimbra
