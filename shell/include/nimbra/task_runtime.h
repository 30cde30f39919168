#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace nimbra {

// The shared asynchronous runtime: a fixed set of worker threads for tasks,
// and a pool of blocking threads that grows on demand for work that waits
// (file copies, dialogs, joins). Both can be used from any thread.
class TaskRuntime {
 public:
  explicit TaskRuntime(std::size_t workers = default_worker_count(), std::size_t max_blocking = 64);
  ~TaskRuntime();
  TaskRuntime(const TaskRuntime&) = delete;
  TaskRuntime& operator=(const TaskRuntime&) = delete;

  // Runs the task on a worker; the caller does not wait for it. An exception
  // that leaves the task is written to the error output and handed to
  // on_failure (when given) as its text; it never ends the process.
  void spawn(std::function<void()> task, std::function<void(const std::string&)> on_failure = nullptr);

  // Runs the closure on the blocking pool; the future gives its result.
  template <class F>
  auto spawn_blocking(F fn) -> std::future<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    auto task = std::make_shared<std::packaged_task<R()>>(std::move(fn));
    auto result = task->get_future();
    spawn_blocking_job([task] { (*task)(); });
    return result;
  }

  static std::size_t default_worker_count();

 private:
  struct Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::size_t idle = 0;
    bool stopping = false;
  };

  void spawn_blocking_job(std::function<void()> job);
  // The queues are shared with their threads, so that a thread which ends up
  // destroying the runtime itself (its task held the last handle) can be
  // detached and still finish safely.
  static void work(std::shared_ptr<Queue> queue, const char* thread_name);

  std::shared_ptr<Queue> tasks_ = std::make_shared<Queue>();
  std::shared_ptr<Queue> blocking_ = std::make_shared<Queue>();
  std::vector<std::thread> workers_;
  std::vector<std::thread> blocking_threads_;
  std::size_t max_blocking_;
};

}  // namespace nimbra
