#include "screencap/surface.h"

namespace corvane::screencap {

uint32_t bytes_per_pixel(PixelFormat format) { return format == PixelFormat::Rgba16Float ? 8 : 4; }

Surface make_surface(uint32_t width, uint32_t height, PixelFormat format) {
  constexpr uint32_t kRowAlignment = 256;
  Surface surface{width, height, 0, format, {}};
  surface.pitch = (width * bytes_per_pixel(format) + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
  surface.bytes.resize(static_cast<std::size_t>(surface.pitch) * height);
  return surface;
}

}  // namespace corvane::screencap
