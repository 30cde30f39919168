#include "overlay/hit_regions.h"

#include <mutex>

#include "commands/args.h"

namespace corvane {

namespace {

std::mutex regions_mutex;
std::optional<HitRegions> regions;

}  // namespace

nimbra::Expected<HitRect> hit_rect_from(const nimbra::Json& value) {
  auto fields = record_fields(value, {"x", "y", "w", "h"}, 4);
  if (!fields) return nimbra::make_error(fields.error());
  double numbers[4];
  for (int i = 0; i < 4; ++i) {
    auto number = read_number((*fields)[i]);
    if (!number) return nimbra::make_error(number.error());
    numbers[i] = *number;
  }
  return HitRect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

nimbra::Expected<std::vector<HitRect>> hit_rects_from(const nimbra::Json& value) {
  if (!value.is_array()) return nimbra::make_error("invalid type: expected a sequence of rectangles");
  if (value.size() > kMostHitRects) {
    return nimbra::make_error("invalid length " + std::to_string(value.size()) + ", expected at most " +
                              std::to_string(kMostHitRects) + " rectangles");
  }
  std::vector<HitRect> rects;
  for (const auto& element : value) {
    auto rect = hit_rect_from(element);
    if (!rect) return nimbra::make_error(rect.error());
    rects.push_back(*rect);
  }
  return rects;
}

std::optional<HitRegions> hit_regions() {
  std::lock_guard lock(regions_mutex);
  return regions;
}

void set_hit_regions(HitRegions value) {
  {
    std::lock_guard lock(regions_mutex);
    regions = std::move(value);
  }
  // After the lock: the hit-test thread applies the window's state afresh.
  hit_test_state = 0;
}

}  // namespace corvane
