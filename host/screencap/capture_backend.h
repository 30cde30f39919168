#pragma once

#include <nimbra/result.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "screencap/surface.h"

namespace corvane::screencap {

// A top-level window, by its X window id here.
using WindowHandle = uint64_t;
// A display, by its index in the windowing system's list of monitors.
using MonitorHandle = uint32_t;

// Edges in virtual-screen pixels; right and bottom are exclusive.
struct DisplayRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const DisplayRect&) const = default;
};

struct DisplayArea {
  MonitorHandle monitor = 0;
  DisplayRect rect;
  bool operator==(const DisplayArea&) const = default;
};

struct WindowTarget {
  WindowHandle window = 0;
};
struct DisplayTarget {
  MonitorHandle monitor = 0;
  DisplayRect rect;
};
using CaptureTarget = std::variant<WindowTarget, DisplayTarget>;

// What a frame source hands back for one wait.
struct FrameCaptured {
  // Pixels per inch of the target's monitor; 0 when unknown.
  uint32_t dpi = 0;
};
struct TargetClosed {};
// The window is minimised: no picture this time.
struct TargetHidden {};
struct FrameFailed {
  std::string text;
};
struct SourceClosed {};
using FrameResult = std::variant<FrameCaptured, TargetClosed, TargetHidden, FrameFailed, SourceClosed>;

// One open capture of one target. Used only by the stream's thread, except
// close(), which any thread may call to wake and end a waiting next_frame.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // Readies the source to fill surfaces of this size and format (the frame
  // pool); an error text when it cannot.
  virtual nimbra::Status prepare(PixelFormat format, uint32_t width, uint32_t height) = 0;
  // Waits for the next frame and draws it into `into` (cropped to, or padded
  // into, the surface's size), or tells why there is none.
  virtual FrameResult next_frame(Surface& into) = 0;
  virtual void close() = 0;
};

// The windowing system as the capture library sees it.
class CaptureBackend {
 public:
  virtual ~CaptureBackend() = default;
  virtual std::vector<DisplayArea> displays() = 0;
  // Every top-level window, in the order the windowing system reports them.
  virtual std::vector<WindowHandle> top_level_windows() = 0;
  virtual bool is_window(WindowHandle window) = 0;
  // Shown by its program; a minimised window counts as visible.
  virtual bool is_window_visible(WindowHandle window) = 0;
  // The window's outer rectangle in virtual-screen pixels, if it still exists.
  virtual std::optional<DisplayRect> window_rect(WindowHandle window) = 0;
  // The window's title as UTF-8, each invalid byte replaced by U+FFFD;
  // empty when it has none or cannot be read.
  virtual std::string window_title(WindowHandle window) = 0;
  // The monitor that holds most of the window, else the nearest one.
  virtual MonitorHandle monitor_for_window(WindowHandle window) = 0;
  virtual nimbra::Expected<std::unique_ptr<FrameSource>> open(const CaptureTarget& target, bool show_cursor) = 0;
};

// The X11 backend on $DISPLAY; an error text when no display can be opened.
nimbra::Expected<std::unique_ptr<CaptureBackend>> make_x11_capture_backend(
    std::chrono::nanoseconds frame_interval = std::chrono::nanoseconds(1000000000 / 30));

}  // namespace corvane::screencap
