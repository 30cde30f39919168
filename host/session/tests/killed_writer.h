#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/child_program.h"

namespace corvane {

// Starts the writer program `args` (one that prints a line once its first
// write has ended and then writes on until killed) `rounds` times, kills it
// at a random moment of a later write each time, and then calls `check` with
// the round.
inline void kill_writer_mid_write(std::vector<std::string> args, int rounds, const std::function<void(int)>& check) {
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> kill_after_us(0, 40000);
  for (int round = 0; round < rounds; ++round) {
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    pid_t child = start_program(args, -1, out[1]);
    ::close(out[1]);
    char c = 0;
    ASSERT_EQ(::read(out[0], &c, 1), 1) << "the writer ended before it wrote";
    ::close(out[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(kill_after_us(random)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    check(round);
  }
}

}  // namespace corvane
