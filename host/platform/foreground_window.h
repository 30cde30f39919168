#pragma once

#include <memory>
#include <optional>
#include <string>

namespace corvane {

// The window the member is using, with its outer rectangle in screen pixels.
struct WindowInfo {
  std::string title;
  // The program's class name on X11 (Windows leaves it empty); the game
  // detection matches the title or this.
  std::string app;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class ForegroundWindowSource {
 public:
  virtual ~ForegroundWindowSource() = default;
  // Nothing when no window has the focus or it cannot be read.
  virtual std::optional<WindowInfo> current() = 0;
};

// The X11 source: _NET_ACTIVE_WINDOW, or the input focus without a window
// manager. It connects to $DISPLAY on first use; nothing without a display.
std::unique_ptr<ForegroundWindowSource> make_x11_foreground_window();
ForegroundWindowSource& x11_foreground_window();

// The source foreground_window reads: the X11 one unless a test set another.
ForegroundWindowSource& foreground_window_source();
void set_foreground_window_source(ForegroundWindowSource* source);

}  // namespace corvane
