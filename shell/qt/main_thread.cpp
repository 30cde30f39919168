#include "main_thread.h"

#include <QCoreApplication>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace nimbra {

namespace {

std::mutex gate_mutex;
QCoreApplication* gate_target = nullptr;
// Set before any other thread exists, never changed after.
std::thread::id main_thread_id;

struct Completion {
  std::mutex mutex;
  std::condition_variable wake;
  bool done = false;
};

// Travels with a queued call and marks it done when the call is destroyed:
// after it ran, or unrun with the application's queue.
struct MarkDoneOnEnd {
  std::shared_ptr<Completion> completion;
  ~MarkDoneOnEnd() {
    std::lock_guard lock(completion->mutex);
    completion->done = true;
    completion->wake.notify_all();
  }
};

}  // namespace

void open_main_thread(QCoreApplication* app) {
  std::lock_guard lock(gate_mutex);
  gate_target = app;
  main_thread_id = std::this_thread::get_id();
}

void close_main_thread() {
  std::lock_guard lock(gate_mutex);
  gate_target = nullptr;
}

bool on_qt_main_thread() { return std::this_thread::get_id() == main_thread_id; }

bool post_to_qt_main(std::function<void()> fn) {
  std::lock_guard lock(gate_mutex);
  if (!gate_target) return false;
  QMetaObject::invokeMethod(gate_target, std::move(fn), Qt::QueuedConnection);
  return true;
}

void on_main_and_wait(const std::function<void()>& fn) {
  if (on_qt_main_thread()) {
    fn();
    return;
  }
  auto completion = std::make_shared<Completion>();
  {
    std::shared_ptr<MarkDoneOnEnd> mark(new MarkDoneOnEnd{completion});
    if (!post_to_qt_main([&fn, mark] { fn(); })) return;
  }
  std::unique_lock lock(completion->mutex);
  completion->wake.wait(lock, [&completion] { return completion->done; });
}

}  // namespace nimbra
