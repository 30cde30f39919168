#pragma once

#include <memory>

#include "nimbra/result.h"
#include "nimbra/window.h"

namespace corvane {

// Where the pointer is on the screen, in physical pixels.
class CursorSource {
 public:
  virtual ~CursorSource() = default;
  // The reason when it cannot be read.
  virtual nimbra::Expected<nimbra::CursorPosition> read() = 0;
};

// The X11 source: the pointer on the root window, asked on a connection of
// its own, so that the thread reading it never waits for the main thread. It
// connects to $DISPLAY on first use and again after the connection failed.
std::unique_ptr<CursorSource> make_x11_cursor_source();

}  // namespace corvane
