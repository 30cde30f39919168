#include "bodycam/capture_source.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "screencap/capturable_content.h"

namespace corvane {

namespace {

using screencap::CaptureSourceId;

double even_side(double side) {
  constexpr double kMax = 4294967295.0;
  // A NaN side counts as too small.
  if (!(side >= 2)) side = 2;
  if (side > kMax) side = kMax;
  auto whole = static_cast<std::uint64_t>(std::trunc(side));
  return static_cast<double>(whole - whole % 2);
}

struct Found {
  screencap::CaptureTarget target;
  double width = 0;
  double height = 0;
};

std::optional<Found> find_source(screencap::CaptureBackend& backend, const CaptureSourceId& id) {
  auto content = screencap::enumerate_capturable_content(backend, {{}, screencap::WindowFilter{false, true}, true});
  if (id.kind == CaptureSourceId::Kind::Window) {
    for (screencap::WindowHandle window : content.windows) {
      if (static_cast<std::uint32_t>(window) != id.number) continue;
      nimbra::Rect rect = screencap::window_rect(backend, window);
      return Found{screencap::WindowTarget{window}, rect.width, rect.height};
    }
    return std::nullopt;
  }
  if (id.number >= content.displays.size()) return std::nullopt;
  const screencap::DisplayArea& display = content.displays[id.number];
  const screencap::DisplayRect& rect = display.rect;
  return Found{screencap::DisplayTarget{display.monitor, rect},
               static_cast<double>(static_cast<std::int64_t>(rect.right) - rect.left),
               static_cast<double>(static_cast<std::int64_t>(rect.bottom) - rect.top)};
}

}  // namespace

nimbra::Expected<screencap::CaptureConfig> resolve_capture_source(screencap::CaptureBackend& backend,
                                                                  const CaptureSourceId& id, bool borderless,
                                                                  bool show_cursor) {
  auto found = find_source(backend, id);
  if (!found) return nimbra::make_error("capture source unavailable");
  screencap::CaptureConfig config;
  config.target = found->target;
  config.borderless = borderless;
  config.hdr_conversion = true;
  config.width = even_side(found->width);
  config.height = even_side(found->height);
  config.buffer_count = 3;
  config.show_cursor = show_cursor;
  config.pixel_format = screencap::CapturePixelFormat::Bgra8;
  return config;
}

}  // namespace corvane
