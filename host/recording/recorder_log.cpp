#include "recording/recorder_log.h"

#include <iostream>

#include "app/error_reports.h"

namespace corvane {

void recorder_log(unsigned level, const std::string& text) {
  std::string line = "bodycam recorder: " + text;
  std::cerr << line << std::endl;
  diag_log(level, line);
}

}  // namespace corvane
