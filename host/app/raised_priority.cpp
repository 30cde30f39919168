#include "app/raised_priority.h"

#include <iostream>

#include "app/error_reports.h"
#include "platform/thread_priority.h"

namespace corvane {

void raise_this_thread_priority(const std::string& thread_name) {
  static PriorityRaiser raiser(this_thread_priority_calls(), [](const std::string& line) {
    std::cerr << line << std::endl;
    diag_log(kDiagWarning, line);
  });
  raiser.raise(thread_name);
}

}  // namespace corvane
