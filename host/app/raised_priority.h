#pragma once

#include <string>

namespace corvane {

// Puts the calling thread, named `thread_name` in full, ahead of ordinary
// work where the system allows it; where it does not, says so once on
// standard error and in the diagnostic log.
void raise_this_thread_priority(const std::string& thread_name);

}  // namespace corvane
