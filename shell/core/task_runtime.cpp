#include "nimbra/task_runtime.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace nimbra {

std::size_t TaskRuntime::default_worker_count() {
  return std::max<std::size_t>(2, std::thread::hardware_concurrency());
}

TaskRuntime::TaskRuntime(std::size_t workers, std::size_t max_blocking) : max_blocking_(max_blocking) {
  for (std::size_t i = 0; i < workers; ++i) {
    workers_.emplace_back([queue = tasks_] { work(queue, "nimbra-worker"); });
  }
}

TaskRuntime::~TaskRuntime() {
  for (auto* queue : {tasks_.get(), blocking_.get()}) {
    std::lock_guard lock(queue->mutex);
    queue->stopping = true;
    queue->wake.notify_all();
  }
  std::vector<std::thread> blocking;
  {
    std::lock_guard lock(blocking_->mutex);
    blocking.swap(blocking_threads_);
  }
  for (auto* threads : {&workers_, &blocking}) {
    for (auto& thread : *threads) {
      if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();
      } else {
        thread.join();
      }
    }
  }
}

void TaskRuntime::spawn(std::function<void()> task, std::function<void(const std::string&)> on_failure) {
  auto guarded = [task = std::move(task), on_failure = std::move(on_failure)] {
    std::string failure;
    try {
      task();
      return;
    } catch (const std::exception& error) {
      failure = error.what();
    } catch (...) {
      failure = "an exception that is not a std::exception";
    }
    std::fprintf(stderr, "nimbra: a task ended with an exception: %s\n", failure.c_str());
    if (on_failure) on_failure(failure);
  };
  std::lock_guard lock(tasks_->mutex);
  tasks_->jobs.push_back(std::move(guarded));
  tasks_->wake.notify_one();
}

void TaskRuntime::spawn_blocking_job(std::function<void()> job) {
  std::lock_guard lock(blocking_->mutex);
  blocking_->jobs.push_back(std::move(job));
  // A blocking job may wait for a long time, so it gets a thread of its own
  // unless one is idle; the pool grows up to its cap, after which jobs queue.
  if (!blocking_->stopping && blocking_->idle < blocking_->jobs.size() && blocking_threads_.size() < max_blocking_) {
    blocking_threads_.emplace_back([queue = blocking_] { work(queue, "nimbra-blocking"); });
  }
  blocking_->wake.notify_one();
}

void TaskRuntime::work(std::shared_ptr<Queue> queue, const char* thread_name) {
  pthread_setname_np(pthread_self(), thread_name);
  std::unique_lock lock(queue->mutex);
  for (;;) {
    ++queue->idle;
    queue->wake.wait(lock, [&] { return queue->stopping || !queue->jobs.empty(); });
    --queue->idle;
    // Queued work still runs at shutdown: a reply waiting in a task must
    // not be lost.
    if (queue->jobs.empty()) return;
    auto job = std::move(queue->jobs.front());
    queue->jobs.pop_front();
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
  }
}

}  // namespace nimbra
