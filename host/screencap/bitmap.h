#pragma once

#include <nimbra/result.h>

#include <cstdint>
#include <variant>
#include <vector>

#include "screencap/capture_stream.h"

namespace corvane::screencap {

// Pixel data of every kind is tightly packed: no row padding, rows top to
// bottom.
struct YCbCrPlanes {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> luma;
  uint32_t chroma_width = 0;
  uint32_t chroma_height = 0;
  // (Cb, Cr) byte pairs.
  std::vector<uint8_t> chroma;
};

struct PackedPixels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> data;
};

struct Nv12Bitmap : YCbCrPlanes {};
struct YCbCrBitmap : YCbCrPlanes {};
// Blue, green, red, alpha bytes.
struct Bgra8Bitmap : PackedPixels {};
// One R10G10B10A2 word per pixel, as stored.
struct Rgba10Bitmap : PackedPixels {};
// Four half floats per pixel.
struct RgbaF16Bitmap : PackedPixels {};

// Captures produce only Bgra8 and Rgba10; readers must still handle the rest.
using FrameBitmap = std::variant<Nv12Bitmap, YCbCrBitmap, Bgra8Bitmap, Rgba10Bitmap, RgbaF16Bitmap>;

struct FrameSurface {
  const Surface* surface = nullptr;
  PixelFormat format = PixelFormat::Bgra8Unorm;
};

// The converted picture when the frame has one, else its own.
nimbra::Expected<FrameSurface> converted_surface(const CaptureFrame& frame);

// The frame's pixels without row padding; only 8-bit BGRA and 10-bit frames
// can be read.
nimbra::Expected<FrameBitmap> get_bitmap(const CaptureFrame& frame);

}  // namespace corvane::screencap
