#include "recording/recording_bit_rate.h"

#include <algorithm>
#include <limits>

namespace corvane {

namespace {

constexpr std::uint64_t kAutomaticMin = 4'000'000;
constexpr std::uint64_t kAutomaticMax = 40'000'000;

}  // namespace

std::uint32_t recording_bit_rate(std::uint32_t bitrate_kbps, std::uint32_t width, std::uint32_t height) {
  if (bitrate_kbps != 0) {
    std::uint64_t bits = std::uint64_t{bitrate_kbps} * 1000;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(bits, std::numeric_limits<std::uint32_t>::max()));
  }
  std::uint64_t automatic = std::uint64_t{width} * height * 30 / 10;
  return static_cast<std::uint32_t>(std::clamp(automatic, kAutomaticMin, kAutomaticMax));
}

}  // namespace corvane
