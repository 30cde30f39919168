// Writes the watermark's golden samples: make_watermark_golden GOLDEN
// [PICTURE.ppm]. Run it once by hand after a deliberate change of the
// painter, look at the picture, and commit the samples.
#include <cstdio>
#include <fstream>

#include "recording/tests/watermark_scene.h"

int main(int argc, char** argv) {
  using namespace corvane;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s GOLDEN [PICTURE.ppm]\n", argv[0]);
    return 2;
  }
  std::vector<std::uint8_t> bgra = paint_scene();
  if (bgra.empty()) {
    std::fprintf(stderr, "DejaVu Sans Mono is missing\n");
    return 1;
  }
  std::ofstream golden(argv[1]);
  golden << "# x y blue green red of the pixels that are not background\n";
  for (const SceneBand& band : kSceneBands) {
    for (int y = band.top; y < band.bottom; y += 2) {
      for (int x = 0; x < int(kSceneWidth); x += 2) {
        const std::uint8_t* pixel = &bgra[(std::size_t(y) * kSceneWidth + x) * 4];
        if (pixel[0] == kSceneBackground[0] && pixel[1] == kSceneBackground[1] && pixel[2] == kSceneBackground[2]) {
          continue;
        }
        golden << x << ' ' << y << ' ' << int(pixel[0]) << ' ' << int(pixel[1]) << ' ' << int(pixel[2]) << '\n';
      }
    }
  }
  if (argc > 2) {
    std::ofstream picture(argv[2], std::ios::binary);
    picture << "P6\n" << kSceneWidth << ' ' << kSceneHeight << "\n255\n";
    for (std::size_t i = 0; i < bgra.size(); i += 4) picture << bgra[i + 2] << bgra[i + 1] << bgra[i];
  }
  return golden ? 0 : 1;
}
