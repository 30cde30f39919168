#pragma once

#include <nimbra/window.h>

#include <optional>
#include <vector>

#include "screencap/capture_backend.h"

namespace corvane::screencap {

struct CapturableContent {
  std::vector<WindowHandle> windows;
  std::vector<DisplayArea> displays;
};

struct WindowFilter {
  // Carried for the filter's full form; the enumeration does not use it.
  bool desktop_windows = false;
  bool visible_only = true;
};

struct ContentFilter {
  std::vector<WindowHandle> excluded_windows;
  // No window part: no windows.
  std::optional<WindowFilter> windows;
  bool displays = true;
};

// Never fails: a window that cannot be read is left out.
CapturableContent enumerate_capturable_content(CaptureBackend& backend, const ContentFilter& filter);

// All zero when the window cannot be read.
nimbra::Rect window_rect(CaptureBackend& backend, WindowHandle window);

}  // namespace corvane::screencap
