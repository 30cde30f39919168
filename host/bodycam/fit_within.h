#pragma once

#include <cstdint>

namespace corvane {

struct FittedSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const FittedSize&) const = default;
};

// A side rounded down to even: I420's chroma planes are half the picture's
// size each way.
inline std::uint32_t even_side(std::uint32_t side) { return side & ~std::uint32_t{1}; }

// The size a width × height picture takes inside max_width × max_height:
// scaled down by the side that binds (never enlarged), each side truncated,
// a side below 3 made 2, then rounded down to even. A side of 0 counts as 1.
// The bodycam's stream and its thumbnails both fit pictures this way.
FittedSize fit_within(std::uint32_t width, std::uint32_t height, std::uint32_t max_width, std::uint32_t max_height);

}  // namespace corvane
