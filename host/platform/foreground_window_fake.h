#pragma once

#include "platform/foreground_window.h"

namespace corvane {

// Answers whatever window the test put there.
class FakeForegroundWindow : public ForegroundWindowSource {
 public:
  std::optional<WindowInfo> window;
  std::optional<WindowInfo> current() override { return window; }
};

}  // namespace corvane
