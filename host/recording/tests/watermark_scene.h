#pragma once

// The watermark's golden scene: DejaVu Sans Mono on a 1280 × 720 grey frame
// with fixed names and a fixed time. make_watermark_golden writes its
// sampled pixels once (and a picture to check by eye); the tests paint it
// again and compare.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "recording/watermark.h"

namespace corvane {

inline constexpr std::uint32_t kSceneWidth = 1280;
inline constexpr std::uint32_t kSceneHeight = 720;
// Blue, green, red, alpha: a mid grey, so that the shadow shows.
inline constexpr std::uint8_t kSceneBackground[4] = {96, 96, 96, 200};
inline constexpr const char* kSceneName = "Officer J. Doe 4-Adam-12";
inline constexpr const char* kSceneSubtitle = "Los Santos PD - Patrol";
// The golden samples every second pixel of every second row of these
// bands, which hold all of the text; pixels not listed are background.
struct SceneBand {
  int top;
  int bottom;
};
inline constexpr SceneBand kSceneBands[] = {{18, 48}, {645, 700}};

inline std::tm scene_time() {
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 15;
  time.tm_hour = 9;
  time.tm_min = 7;
  time.tm_sec = 45;
  return time;
}

inline std::vector<std::uint8_t> scene_background() {
  std::vector<std::uint8_t> bgra(std::size_t{kSceneWidth} * kSceneHeight * 4);
  for (std::size_t i = 0; i < bgra.size(); ++i) bgra[i] = kSceneBackground[i % 4];
  return bgra;
}

// The scene painted with the font; empty when DejaVu Sans Mono is missing.
inline std::vector<std::uint8_t> paint_scene() {
  auto font = load_watermark_font({watermark_font_files()[0]});
  if (!font) return {};
  std::vector<std::uint8_t> bgra = scene_background();
  paint_watermark({bgra, kSceneWidth, kSceneHeight}, {kSceneName, kSceneSubtitle, font}, scene_time());
  return bgra;
}

}  // namespace corvane
