#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nimbra/json.h"
#include "nimbra/result.h"

namespace corvane {

// A rectangle of an overlay window that takes clicks, in screen pixels.
struct HitRect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;

  bool operator==(const HitRect&) const = default;
};

// From an object with x, y, w and h (other fields ignored) or an array of
// exactly those four numbers; the reader's message on failure.
nimbra::Expected<HitRect> hit_rect_from(const nimbra::Json& value);

// The most rectangles one list may hold. A HUD needs a few dozen; the X
// server closes the connection on an input region that passes its request
// length (about two million rectangles), which ends the program.
inline constexpr std::size_t kMostHitRects = 10000;

// A JSON array of at most kMostHitRects rectangles.
nimbra::Expected<std::vector<HitRect>> hit_rects_from(const nimbra::Json& value);

struct HitRegions {
  std::string label;
  std::vector<HitRect> rects;
};

// The regions of the one overlay window that has them; none at start.
std::optional<HitRegions> hit_regions();
void set_hit_regions(HitRegions regions);

// What the hit-test thread last applied: 0 nothing (apply afresh), 1 the
// window lets clicks through, 2 it takes them.
inline std::atomic<std::uint8_t> hit_test_state{0};

}  // namespace corvane
