#pragma once

#include <nimbra/result.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "screencap/capture_backend.h"

namespace corvane::screencap {

// How pages name a capture source: "screen:" and the display's index, or
// "window:" and the low 32 bits of the window handle, both in decimal.
struct CaptureSourceId {
  enum class Kind { Screen, Window };
  Kind kind = Kind::Screen;
  uint32_t number = 0;
  bool operator==(const CaptureSourceId&) const = default;
};

CaptureSourceId screen_source_id(MonitorHandle monitor);
// X window ids fit in 32 bits.
CaptureSourceId window_source_id(WindowHandle window);

std::string source_id_text(const CaptureSourceId& id);
// "bad source id" for anything but the two forms with an unsigned 32-bit
// decimal number.
nimbra::Expected<CaptureSourceId> parse_source_id(std::string_view text);

}  // namespace corvane::screencap
