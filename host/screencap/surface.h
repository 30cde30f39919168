#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane::screencap {

// The picture formats a capture can hold, numbered as DXGI numbers them so
// that the values readers see match the Windows build.
enum class PixelFormat : uint32_t {
  Rgba16Float = 10,
  Rgb10A2Unorm = 24,
  Bgra8Unorm = 87,
};

uint32_t bytes_per_pixel(PixelFormat format);

// A picture in memory, the stand-in for a GPU texture: rows top to bottom,
// each `pitch` bytes long, which may be more than width times the pixel size
// (rows are aligned as a graphics driver aligns them).
struct Surface {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t pitch = 0;
  PixelFormat format = PixelFormat::Bgra8Unorm;
  std::vector<uint8_t> bytes;

  uint8_t* row(uint32_t y) { return bytes.data() + static_cast<std::size_t>(y) * pitch; }
  const uint8_t* row(uint32_t y) const { return bytes.data() + static_cast<std::size_t>(y) * pitch; }
};

// A zero-filled surface whose rows are aligned to 256 bytes.
Surface make_surface(uint32_t width, uint32_t height, PixelFormat format);

}  // namespace corvane::screencap
