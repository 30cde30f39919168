#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "screencap/bitmap.h"

namespace corvane {

// A planar 4:2:0 picture as a video source takes it: even width and height,
// each plane tightly packed (chroma planes of width / 2 × height / 2).
struct I420Frame {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> y;
  std::vector<std::uint8_t> u;
  std::vector<std::uint8_t> v;
  int rotation = 0;
  // Microseconds; 0 lets the video source stamp the frame with the time it
  // takes it.
  std::int64_t timestamp_us = 0;
};

// An I420 frame of the picture's even size, converted from rows of
// width × 4 bytes (blue, green, red, alpha); nothing for a picture under
// 2 × 2 or bytes too few for its size.
std::optional<I420Frame> bgra_to_i420_frame(std::span<const std::uint8_t> bgra, std::uint32_t width,
                                            std::uint32_t height);

// A luma plane and a plane of (Cb, Cr) pairs copied, unscaled, into an I420
// frame of the luma's even size; nothing when the planes are under 2 × 2,
// the chroma plane is smaller than half the luma's size, or either holds
// fewer bytes than its size says.
std::optional<I420Frame> ycbcr_to_i420_frame(const screencap::YCbCrPlanes& planes);

// The picture resized to to_width × to_height with a box filter; nothing
// for sizes of 0, sizes the scaler cannot count, or bytes too few.
std::optional<std::vector<std::uint8_t>> scale_bgra(std::span<const std::uint8_t> bgra, std::uint32_t width,
                                                    std::uint32_t height, std::uint32_t to_width,
                                                    std::uint32_t to_height);

// Whether the bytes hold `height` rows of width × 4 bytes.
bool holds_bgra_picture(std::span<const std::uint8_t> bgra, std::uint32_t width, std::uint32_t height);

}  // namespace corvane
