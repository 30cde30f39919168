#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace corvane {

// Starts a helper program of a test (an X server, a window manager). Its
// error output is silenced unless keep_fd, a descriptor it inherits, is set;
// its standard output goes to output_fd when that is set.
inline pid_t start_program(std::vector<std::string> args, int keep_fd = -1, int output_fd = -1) {
  pid_t child = fork();
  if (child == 0) {
    // Quiet: the programs' own chatter is not ours.
    if (keep_fd < 0) freopen("/dev/null", "w", stderr);
    if (output_fd >= 0) dup2(output_fd, STDOUT_FILENO);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

inline void stop_program(pid_t child) {
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
}

}  // namespace corvane
