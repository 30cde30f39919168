#pragma once

#include <string>
#include <vector>

#include "nimbra/result.h"

namespace corvane {

struct ChildResult {
  // The exit code, or for a child ended by a signal 128 + the signal.
  int exit_code = 0;
  std::string output;
};

// Runs a program found on PATH with no input, captures its standard output
// and error, and waits for it.
nimbra::Expected<ChildResult> run_and_capture(const std::string& program, const std::vector<std::string>& args);

// Runs a program found on PATH with our standard handles and waits for it.
nimbra::Expected<int> run_and_wait(const std::string& program, const std::vector<std::string>& args);

// Starts a program found on PATH and does not wait for it.
nimbra::Status start_detached(const std::string& program, const std::vector<std::string>& args);

// True when a program of that name is on PATH.
bool on_path(const std::string& program);

}  // namespace corvane
