#pragma once

#include "nimbra/app.h"
#include "platform/named_thread.h"

namespace corvane {

// Spawns the overlay tick task, then starts the thread "overlay-hit-test";
// both end when the application quits. A thread that cannot start is told
// on standard error and in the diagnostic log, and the overlay then stays
// as it is: start-up goes on.
void start_overlay_loops(const nimbra::HostApp& app, const ThreadStarter& start_thread = start_named_thread);

}  // namespace corvane
