#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "platform/pointer_motion.h"
#include "platform/tests/input_maker.h"
#include "platform/tests/x_watch.h"
#include "platform/tests/xvfb_server.h"

namespace corvane {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

milliseconds time_of(const std::function<void()>& body) {
  auto start = steady_clock::now();
  body();
  return duration_cast<milliseconds>(steady_clock::now() - start);
}

TEST(X11PointerMotion, AMoveEndsTheWaitAndAWarpOrNothingDoesNot) {
  XvfbServer xvfb;
  ASSERT_EQ(xvfb.failure(), "");
  auto motion = make_x11_pointer_motion();
  // The first wait connects; it listens from then on.
  motion->wait(1ms);
  InputMaker maker;
  ASSERT_TRUE(maker.connected());

  // Nothing moves: the whole timeout.
  EXPECT_GE(time_of([&] { motion->wait(100ms); }), 100ms);

  // Moves, as a device makes them, reach a wait that comes later; however
  // many they were, they end one wait and no more.
  for (std::int16_t step = 1; step <= 5; ++step) ASSERT_TRUE(maker.move_pointer(step * 31, step * 17));
  EXPECT_LT(time_of([&] { motion->wait(kXWaitBound); }), kXWaitBound);
  EXPECT_GE(time_of([&] { motion->wait(100ms); }), 100ms);

  // A warp makes no motion event: the caller's period still finds it.
  ASSERT_TRUE(maker.warp_pointer(400, 300));
  EXPECT_GE(time_of([&] { motion->wait(100ms); }), 100ms);
}

TEST(X11PointerMotion, WithoutADisplayEachWaitLastsItsTimeout) {
  const char* before = std::getenv("DISPLAY");
  std::string kept = before != nullptr ? before : "";
  setenv("DISPLAY", ":9871", 1);
  auto motion = make_x11_pointer_motion();
  EXPECT_GE(time_of([&] { motion->wait(50ms); }), 50ms);
  EXPECT_GE(time_of([&] { motion->wait(50ms); }), 50ms);
  if (before != nullptr) {
    setenv("DISPLAY", kept.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

}  // namespace
}  // namespace corvane
