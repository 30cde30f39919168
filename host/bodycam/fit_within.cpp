#include "bodycam/fit_within.h"

#include <algorithm>

namespace corvane {

namespace {

std::uint32_t even_and_at_least_two(std::uint64_t side) {
  if (side < 3) return 2;
  return static_cast<std::uint32_t>(side) & ~std::uint32_t{1};
}

}  // namespace

FittedSize fit_within(std::uint32_t width, std::uint32_t height, std::uint32_t max_width, std::uint32_t max_height) {
  std::uint64_t w = std::max<std::uint32_t>(width, 1);
  std::uint64_t h = std::max<std::uint32_t>(height, 1);
  std::uint64_t fw = w;
  std::uint64_t fh = h;
  // Compared and scaled in whole numbers: a floating-point scale such as
  // 1280 / 1920 would put 1080 × scale a hair below 720 and lose a row pair.
  if (max_width < w || max_height < h) {
    if (max_width * h <= max_height * w) {
      fw = max_width;
      fh = h * max_width / w;
    } else {
      fh = max_height;
      fw = w * max_height / h;
    }
  }
  return {even_and_at_least_two(fw), even_and_at_least_two(fh)};
}

}  // namespace corvane
