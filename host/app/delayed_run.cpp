#include "app/delayed_run.h"

#include <thread>

namespace corvane {

void run_after_on_blocking_pool(nimbra::TaskRuntime& runtime, std::chrono::milliseconds delay,
                                std::function<void()> then) {
  runtime.spawn_blocking([delay, then = std::move(then)] {
    std::this_thread::sleep_for(delay);
    then();
  });
}

}  // namespace corvane
