#pragma once

#include <chrono>
#include <memory>

namespace corvane {

// Wakes a waiting thread when the pointer moves.
class PointerMotion {
 public:
  virtual ~PointerMotion() = default;
  // Returns once the pointer moved or `timeout` passed, whichever comes
  // first. Moves that came while nobody waited end the next wait at once;
  // however many they were, they end one wait.
  virtual void wait(std::chrono::milliseconds timeout) = 0;
};

// The X11 one: raw motion events of every master pointer, on a connection
// of its own, so that no other thread's traffic stands before them. Without
// a display (or after losing it) each wait lasts its whole timeout, and the
// next one connects again.
std::unique_ptr<PointerMotion> make_x11_pointer_motion();

}  // namespace corvane
