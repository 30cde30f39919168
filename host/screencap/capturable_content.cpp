#include "screencap/capturable_content.h"

#include <algorithm>

namespace corvane::screencap {

CapturableContent enumerate_capturable_content(CaptureBackend& backend, const ContentFilter& filter) {
  CapturableContent content;
  if (filter.displays) content.displays = backend.displays();
  if (filter.windows) {
    for (WindowHandle window : backend.top_level_windows()) {
      if (!backend.is_window(window)) continue;
      if (filter.windows->visible_only && !backend.is_window_visible(window)) continue;
      if (std::ranges::find(filter.excluded_windows, window) != filter.excluded_windows.end()) continue;
      content.windows.push_back(window);
    }
  }
  return content;
}

nimbra::Rect window_rect(CaptureBackend& backend, WindowHandle window) {
  auto rect = backend.window_rect(window);
  if (!rect) return {};
  return {static_cast<double>(rect->left), static_cast<double>(rect->top),
          static_cast<double>(rect->right - rect->left), static_cast<double>(rect->bottom - rect->top)};
}

}  // namespace corvane::screencap
