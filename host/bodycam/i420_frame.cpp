#include "bodycam/i420_frame.h"

#include <libyuv/convert.h>
#include <libyuv/scale_argb.h>

#include <cstring>
#include <limits>

#include "bodycam/fit_within.h"

namespace corvane {

namespace {

// libyuv counts in int, and reads a negative height as upside down.
constexpr std::uint32_t kIntMax = std::numeric_limits<int>::max();

I420Frame blank_frame(std::uint32_t width, std::uint32_t height) {
  I420Frame frame;
  frame.width = width;
  frame.height = height;
  std::size_t chroma = std::size_t{width / 2} * (height / 2);
  frame.y.resize(std::size_t{width} * height);
  frame.u.resize(chroma);
  frame.v.resize(chroma);
  return frame;
}

}  // namespace

bool holds_bgra_picture(std::span<const std::uint8_t> bgra, std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return true;
  // Divided rather than multiplied: width × 4 × height can overflow.
  return bgra.size() / (std::uint64_t{width} * 4) >= height;
}

std::optional<I420Frame> bgra_to_i420_frame(std::span<const std::uint8_t> bgra, std::uint32_t width,
                                            std::uint32_t height) {
  if (width < 2 || height < 2 || !holds_bgra_picture(bgra, width, height)) return std::nullopt;
  if (width > kIntMax / 4 || height > kIntMax) return std::nullopt;
  I420Frame frame = blank_frame(even_side(width), even_side(height));
  int half = static_cast<int>(frame.width / 2);
  // libyuv's "ARGB" is the byte order blue, green, red, alpha.
  if (libyuv::ARGBToI420(bgra.data(), static_cast<int>(width * 4), frame.y.data(), static_cast<int>(frame.width),
                         frame.u.data(), half, frame.v.data(), half, static_cast<int>(frame.width),
                         static_cast<int>(frame.height)) != 0) {
    return std::nullopt;
  }
  return frame;
}

std::optional<I420Frame> ycbcr_to_i420_frame(const screencap::YCbCrPlanes& planes) {
  std::uint32_t luma_width = planes.width;
  std::uint32_t luma_height = planes.height;
  if (luma_width < 2 || luma_height < 2) return std::nullopt;
  if (planes.chroma_width < luma_width / 2 || planes.chroma_height < luma_height / 2) return std::nullopt;
  if (planes.luma.size() / luma_width < luma_height) return std::nullopt;
  if (planes.chroma.size() / (std::uint64_t{planes.chroma_width} * 2) < planes.chroma_height) return std::nullopt;

  I420Frame frame = blank_frame(even_side(luma_width), even_side(luma_height));
  for (std::uint32_t row = 0; row < frame.height; ++row) {
    std::memcpy(frame.y.data() + std::size_t{row} * frame.width, planes.luma.data() + std::size_t{row} * luma_width,
                frame.width);
  }
  std::uint32_t pairs = luma_width / 2;
  for (std::uint32_t row = 0; row < luma_height / 2; ++row) {
    const std::uint8_t* chroma = planes.chroma.data() + std::size_t{row} * planes.chroma_width * 2;
    std::uint8_t* u = frame.u.data() + std::size_t{row} * pairs;
    std::uint8_t* v = frame.v.data() + std::size_t{row} * pairs;
    for (std::uint32_t pair = 0; pair < pairs; ++pair) {
      u[pair] = chroma[2 * pair];
      v[pair] = chroma[2 * pair + 1];
    }
  }
  return frame;
}

std::optional<std::vector<std::uint8_t>> scale_bgra(std::span<const std::uint8_t> bgra, std::uint32_t width,
                                                    std::uint32_t height, std::uint32_t to_width,
                                                    std::uint32_t to_height) {
  if (width == 0 || height == 0 || to_width == 0 || to_height == 0) return std::nullopt;
  if (width > kIntMax / 4 || height > kIntMax || to_width > kIntMax / 4 || to_height > kIntMax) return std::nullopt;
  if (!holds_bgra_picture(bgra, width, height)) return std::nullopt;
  std::vector<std::uint8_t> scaled(std::size_t{to_width} * 4 * to_height);
  if (libyuv::ARGBScale(bgra.data(), static_cast<int>(width * 4), static_cast<int>(width), static_cast<int>(height),
                        scaled.data(), static_cast<int>(to_width * 4), static_cast<int>(to_width),
                        static_cast<int>(to_height), libyuv::kFilterBox) != 0) {
    return std::nullopt;
  }
  return scaled;
}

}  // namespace corvane
