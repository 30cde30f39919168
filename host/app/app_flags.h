#pragma once

#include <atomic>

namespace corvane {

// Set once when the application quits for good; the overlay loops end on it.
extern std::atomic<bool> app_quitting;
// Set once at exit; the session watch ends at its next wake-up.
extern std::atomic<bool> session_watch_stop;

}  // namespace corvane
