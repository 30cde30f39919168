#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "screencap/capture_backend.h"
#include "screencap/surface.h"

namespace corvane::screencap {

// A monitor's colour state as the display configuration reports it.
struct DisplayColourInfo {
  bool advanced_colour = false;
  // In thousandths of 80 nits; nothing when the query failed.
  std::optional<uint32_t> sdr_white_level;
};

class DisplayColourProvider {
 public:
  virtual ~DisplayColourProvider() = default;
  // Nothing when the monitor is not found in the display configuration.
  virtual std::optional<DisplayColourInfo> colour_info(MonitorHandle monitor) = 0;
};

// X11 has no advanced colour: every display is SDR.
DisplayColourProvider& x11_display_colour();

struct SdrWhiteLevel {
  bool advanced_colour = false;
  // Meaningful only with advanced colour.
  float nits = 0;
};

SdrWhiteLevel sdr_white_level(DisplayColourProvider& provider, MonitorHandle monitor);

// Converts scRGB half-float frames (1.0 = 80 nits) into 8-bit sRGB BGRA at
// the display's SDR white, dimming colours above white as a whole so they keep
// their hue. One per stream, used only on the stream's thread.
class HdrConverter {
 public:
  explicit HdrConverter(float nits) : scale_(80.0f / nits) {}

  // The converted picture, or nothing when the surface is not half-float.
  // The same surface is handed back for every frame of one size, so a reader
  // must be done with it before the next frame is converted.
  std::shared_ptr<const Surface> convert(const Surface& frame);

 private:
  float scale_;
  std::shared_ptr<Surface> target_;
};

// One scRGB colour as the converter maps it, as sRGB-encoded 0 ... 1 values.
struct Rgb {
  float r = 0;
  float g = 0;
  float b = 0;
};
Rgb hdr_to_sdr(Rgb linear, float scale);

float half_to_float(uint16_t half);

}  // namespace corvane::screencap
