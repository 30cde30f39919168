#pragma once

#include <string>

namespace corvane {

// Writes "bodycam recorder: " + text to standard error and sends the same
// line to the error-report service at `level` (kDiagWarning, kDiagError).
void recorder_log(unsigned level, const std::string& text);

}  // namespace corvane
