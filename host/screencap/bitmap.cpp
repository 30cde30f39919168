#include "screencap/bitmap.h"

#include <cstring>

namespace corvane::screencap {
namespace {

PackedPixels depad(const Surface& surface) {
  PackedPixels pixels{surface.width, surface.height, {}};
  size_t row_bytes = static_cast<size_t>(surface.width) * 4;
  pixels.data.resize(row_bytes * surface.height);
  for (uint32_t y = 0; y < surface.height; ++y) {
    std::memcpy(pixels.data.data() + y * row_bytes, surface.row(y), row_bytes);
  }
  return pixels;
}

}  // namespace

nimbra::Expected<FrameSurface> converted_surface(const CaptureFrame& frame) {
  if (frame.converted) return FrameSurface{frame.converted.get(), PixelFormat::Bgra8Unorm};
  if (!frame.surface) return nimbra::make_error("Failed to get frame surface: the frame has no picture");
  return FrameSurface{frame.surface.get(), frame.pixel_format};
}

nimbra::Expected<FrameBitmap> get_bitmap(const CaptureFrame& frame) {
  auto surface = converted_surface(frame);
  if (!surface) return nimbra::Error{surface.error()};
  switch (surface->format) {
    case PixelFormat::Bgra8Unorm:
      return FrameBitmap{Bgra8Bitmap{depad(*surface->surface)}};
    case PixelFormat::Rgb10A2Unorm:
      return FrameBitmap{Rgba10Bitmap{depad(*surface->surface)}};
    default:
      return nimbra::make_error("Unknown or unsupported pixel format on DXGISurface");
  }
}

}  // namespace corvane::screencap
