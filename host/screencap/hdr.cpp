#include "screencap/hdr.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace corvane::screencap {
namespace {

class X11DisplayColour : public DisplayColourProvider {
 public:
  std::optional<DisplayColourInfo> colour_info(MonitorHandle) override { return DisplayColourInfo{}; }
};

float srgb(float c) { return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f; }

uint8_t to_byte(float c) { return static_cast<uint8_t>(std::lround(c * 255.0f)); }

}  // namespace

DisplayColourProvider& x11_display_colour() {
  static X11DisplayColour provider;
  return provider;
}

SdrWhiteLevel sdr_white_level(DisplayColourProvider& provider, MonitorHandle monitor) {
  auto info = provider.colour_info(monitor);
  if (!info || !info->advanced_colour) return {};
  // A display that cannot tell its level is assumed at the system's default.
  float nits = 200.0f;
  if (info->sdr_white_level && *info->sdr_white_level != 0) {
    nits = static_cast<float>(*info->sdr_white_level) / 1000.0f * 80.0f;
  }
  return {true, std::clamp(nits, 80.0f, 1000.0f)};
}

float half_to_float(uint16_t half) {
  uint32_t sign = static_cast<uint32_t>(half & 0x8000) << 16;
  uint32_t exponent = (half >> 10) & 0x1f;
  uint32_t mantissa = half & 0x3ff;
  if (exponent == 0) {
    float value = std::ldexp(static_cast<float>(mantissa), -24);
    return sign ? -value : value;
  }
  uint32_t bits =
      exponent == 31 ? sign | 0x7f800000 | (mantissa << 13) : sign | ((exponent + 112) << 23) | (mantissa << 13);
  return std::bit_cast<float>(bits);
}

Rgb hdr_to_sdr(Rgb linear, float scale) {
  // fmax and fmin turn the NaN of a broken pixel into 0 instead of passing it on.
  float c[3] = {std::fmax(linear.r * scale, 0.0f), std::fmax(linear.g * scale, 0.0f),
                std::fmax(linear.b * scale, 0.0f)};
  float m = std::fmax(c[0], std::fmax(c[1], c[2]));
  for (float& channel : c) {
    if (m > 1.0f) channel /= m;
    channel = srgb(std::fmin(std::fmax(channel, 0.0f), 1.0f));
  }
  return {c[0], c[1], c[2]};
}

std::shared_ptr<const Surface> HdrConverter::convert(const Surface& frame) {
  if (frame.format != PixelFormat::Rgba16Float) return nullptr;
  if (!target_ || target_->width != frame.width || target_->height != frame.height) {
    target_ = std::make_shared<Surface>(make_surface(frame.width, frame.height, PixelFormat::Bgra8Unorm));
  }
  for (uint32_t y = 0; y < frame.height; ++y) {
    const uint8_t* in = frame.row(y);
    uint8_t* out = target_->row(y);
    for (uint32_t x = 0; x < frame.width; ++x, in += 8, out += 4) {
      uint16_t half[4];
      std::memcpy(half, in, sizeof half);
      Rgb sdr = hdr_to_sdr({half_to_float(half[0]), half_to_float(half[1]), half_to_float(half[2])}, scale_);
      out[0] = to_byte(sdr.b);
      out[1] = to_byte(sdr.g);
      out[2] = to_byte(sdr.r);
      out[3] = 255;
    }
  }
  return target_;
}

}  // namespace corvane::screencap
