#pragma once

#include <chrono>
#include <functional>

#include "nimbra/task_runtime.h"

namespace corvane {

// Runs `then` once `delay` has passed, without holding a task worker while it
// waits.
using DelayedRun =
    std::function<void(nimbra::TaskRuntime& runtime, std::chrono::milliseconds delay, std::function<void()> then)>;

// Sleeps on the runtime's blocking pool, then runs `then` there.
void run_after_on_blocking_pool(nimbra::TaskRuntime& runtime, std::chrono::milliseconds delay,
                                std::function<void()> then);

}  // namespace corvane
