#include "app_flags.h"

namespace corvane {

std::atomic<bool> app_quitting{false};
std::atomic<bool> session_watch_stop{false};

}  // namespace corvane
