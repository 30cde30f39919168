#include "recording/watermark.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "recording/tests/watermark_scene.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

using Pixel = std::array<std::uint8_t, 4>;

Pixel pixel_at(const std::vector<std::uint8_t>& bgra, std::uint32_t width, int x, int y) {
  const std::uint8_t* at = &bgra[(std::size_t(y) * width + x) * 4];
  return {at[0], at[1], at[2], at[3]};
}

// A frame inside a larger buffer: the guard bytes on either side must
// come through every paint unchanged.
struct GuardedFrame {
  static constexpr std::size_t kGuard = 4096;
  static constexpr std::uint8_t kGuardByte = 0xA5;

  GuardedFrame(std::uint32_t width, std::uint32_t height, std::uint8_t fill = 0)
      : width(width), height(height), bytes(std::size_t{width} * height * 4 + 2 * kGuard, kGuardByte) {
    std::fill(bytes.begin() + kGuard, bytes.end() - kGuard, fill);
  }
  WatermarkFrame frame() { return {std::span(bytes).subspan(kGuard, std::size_t{width} * height * 4), width, height}; }
  bool guards_intact() const {
    auto intact = [](auto first, auto last) {
      return std::all_of(first, last, [](auto b) { return b == kGuardByte; });
    };
    return intact(bytes.begin(), bytes.begin() + kGuard) && intact(bytes.end() - kGuard, bytes.end());
  }
  std::vector<std::uint8_t> pixels() const { return {bytes.begin() + kGuard, bytes.end() - kGuard}; }

  std::uint32_t width;
  std::uint32_t height;
  std::vector<std::uint8_t> bytes;
};

bool differs_from_background(const Pixel& pixel) {
  return !std::equal(pixel.begin(), pixel.begin() + 3, kSceneBackground);
}

// Brighter than the background: the white text, not its shadow.
bool is_ink(const Pixel& pixel) { return pixel[0] > kSceneBackground[0] + 30; }

float scene_top_line() {
  auto g = watermark_geometry(kSceneHeight);
  return float(g.margin + g.arm / 2) - g.small_text / 2;
}

// The last column left of `limit` with ink in the rows from top to bottom,
// or -1.
int last_ink_column(const std::vector<std::uint8_t>& bgra, float top, float bottom, int limit) {
  int last = -1;
  for (int y = int(top); y <= int(std::ceil(bottom)); ++y) {
    for (int x = 0; x < limit; ++x) {
      if (is_ink(pixel_at(bgra, kSceneWidth, x, y))) last = std::max(last, x);
    }
  }
  return last;
}

TEST(WatermarkGeometryTest, SizesFollowTheFrameHeightWithTheirMinimums) {
  struct Case {
    std::uint32_t height;
    int arm, margin, thickness, dot_radius;
    float small_text, large_text;
  };
  for (const Case& c : {Case{720, 27, 20, 3, 5, 17.28f, 20.16f}, Case{240, 12, 6, 2, 3, 11, 12},
                        Case{1080, 41, 30, 4, 8, 25.92f, 30.24f}, Case{16, 12, 6, 2, 3, 11, 12}}) {
    WatermarkGeometry g = watermark_geometry(c.height);
    EXPECT_EQ(g.arm, c.arm) << c.height;
    EXPECT_EQ(g.margin, c.margin) << c.height;
    EXPECT_EQ(g.thickness, c.thickness) << c.height;
    EXPECT_EQ(g.dot_radius, c.dot_radius) << c.height;
    EXPECT_FLOAT_EQ(g.small_text, c.small_text) << c.height;
    EXPECT_FLOAT_EQ(g.large_text, c.large_text) << c.height;
  }
}

TEST(WatermarkBlendTest, BlendsTheThreeColourBytesAndLeavesAlphaAndOutsidePixelsAlone) {
  struct Case {
    float opacity;
    Pixel expected;
  };
  // 0x336699 over (blue 10, green 20, red 30, alpha 40).
  for (const Case& c : {Case{0, {10, 20, 30, 40}}, Case{0.5f, {81, 61, 40, 40}}, Case{1.7f, {0x99, 0x66, 0x33, 40}},
                        Case{-0.5f, {10, 20, 30, 40}}, Case{1, {0x99, 0x66, 0x33, 40}}}) {
    GuardedFrame guarded(3, 2);
    for (std::size_t i = 0; i < 6; ++i) {
      std::copy_n(Pixel{10, 20, 30, 40}.begin(), 4, guarded.bytes.begin() + GuardedFrame::kGuard + i * 4);
    }
    blend_pixel(guarded.frame(), 2, 1, 0x336699, c.opacity);
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {3, 1}, {-1, 2}}) {
      blend_pixel(guarded.frame(), x, y, 0x336699, 1);
    }
    std::vector<std::uint8_t> pixels = guarded.pixels();
    EXPECT_EQ(pixel_at(pixels, 3, 2, 1), c.expected) << c.opacity;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pixel_at(pixels, 3, i % 3, i / 3), (Pixel{10, 20, 30, 40})) << i;
    EXPECT_TRUE(guarded.guards_intact());
  }
}

TEST(WatermarkFontTest, TheFirstFileThatIsAScalableFontIsTaken) {
  fs::path not_a_font = fs::temp_directory_path() / ("corvane-not-a-font-" + std::to_string(::getpid()) + ".ttf");
  std::ofstream(not_a_font) << "not a font";
  const fs::path missing = "/nonexistent/font.ttf";
  std::vector<fs::path> fonts = watermark_font_files();

  EXPECT_EQ(load_watermark_font({missing, not_a_font}), nullptr);
  EXPECT_EQ(load_watermark_font({}), nullptr);
  // DejaVu Sans Mono gives every character its advance of 1233 units, and
  // its ascender minus descender is 1901 + 483 units: 23.84 pixels make
  // an advance of 12.33. DejaVu Sans is proportional.
  auto mono = load_watermark_font({missing, not_a_font, fonts[0], fonts[2]});
  ASSERT_NE(mono, nullptr);
  EXPECT_NEAR(text_width(*mono, 23.84f, "iM"), 2 * 12.33f, 1e-3);
  EXPECT_FLOAT_EQ(text_width(*mono, 23.84f, ""), 0);
  auto sans = load_watermark_font({not_a_font, fonts[2], fonts[0]});
  ASSERT_NE(sans, nullptr);
  EXPECT_LT(text_width(*sans, 20, "ii"), text_width(*sans, 20, "MM"));
  fs::remove(not_a_font);
}

TEST(WatermarkFontTest, ACharacterTheFontLacksDrawsTheMissingGlyphBox) {
  auto font = load_watermark_font({watermark_font_files()[0]});
  ASSERT_NE(font, nullptr);
  auto drawn = [&](const char* text) {
    GuardedFrame guarded(64, 32);
    draw_text(*font, guarded.frame(), 4, 4, text, 20, 0xFFFFFF, 1);
    return guarded.pixels();
  };
  // A police car and a siren: neither is in the face.
  std::vector<std::uint8_t> car = drawn("\xF0\x9F\x9A\x93");
  EXPECT_EQ(car, drawn("\xF0\x9F\x9A\xA8"));
  EXPECT_NE(car, drawn(""));
  EXPECT_NE(car, drawn("A"));
}

TEST(WatermarkPaintTest, OnlyFramesOfSixteenPixelsASideWithAllTheirBytesArePainted) {
  auto painted = [](std::uint32_t width, std::uint32_t height, std::size_t missing_bytes) {
    std::vector<std::uint8_t> bgra(std::size_t{width} * height * 4 - missing_bytes);
    std::vector<std::uint8_t> before = bgra;
    paint_watermark({bgra, width, height}, {}, scene_time());
    return bgra != before;
  };
  EXPECT_TRUE(painted(16, 16, 0));
  EXPECT_FALSE(painted(15, 15, 0));
  EXPECT_FALSE(painted(15, 16, 0));
  EXPECT_FALSE(painted(16, 15, 0));
  EXPECT_FALSE(painted(16, 16, 1));
  EXPECT_TRUE(watermark_fits(std::vector<std::uint8_t>(16 * 16 * 4 + 3), 16, 16));
}

// Without a font: the brackets and the dot as the painter's rules lay them
// out, worked out here pixel by pixel on black.
TEST(WatermarkPaintTest, WithoutAFontOnlyTheBracketsAndTheDotArePainted) {
  const int width = 1280, height = 720, a = 27, m = 20, t = 3, r = 5;
  const std::uint8_t alpha = 0x7B;
  std::vector<std::uint8_t> golden(std::size_t(width) * height * 4);
  for (std::size_t i = 3; i < golden.size(); i += 4) golden[i] = alpha;
  std::vector<std::uint8_t> frame = golden;
  // Bars overlap in the corners, which are blended twice: 255 × 0.85 = 216
  // on black, then 216.75 + 216 × 0.15 = 249.
  auto bracket = [](int layers) { return std::uint8_t(layers == 0 ? 0 : layers == 1 ? 216 : 249); };
  auto inside = [](int x, int y, int left, int top, int w, int h) {
    return x >= left && x < left + w && y >= top && y < top + h;
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int layers = 0;
      for (auto [px, py, dx, dy] : {std::array{m, m, 1, 1}, std::array{width - m, m, -1, 1},
                                    std::array{m, height - m, 1, -1}, std::array{width - m, height - m, -1, -1}}) {
        layers += inside(x, y, std::min(px, px + dx * a), std::min(py, py + dy * t), a, t);
        layers += inside(x, y, std::min(px, px + dx * t), std::min(py, py + dy * a), t, a);
      }
      std::uint8_t* pixel = &golden[(std::size_t(y) * width + x) * 4];
      std::fill_n(pixel, 3, bracket(layers));
      const int cx = m + a + r + 4, cy = m + a / 2;
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) {
        // 0xEF4444 at 0.95: 68 × 0.95 = 64.6, 239 × 0.95 = 227.05.
        pixel[0] = pixel[1] = 64;
        pixel[2] = 227;
      }
    }
  }
  EXPECT_EQ(pixel_at(golden, width, 30, 21), (Pixel{216, 216, 216, alpha}));
  EXPECT_EQ(pixel_at(golden, width, 56, 33), (Pixel{64, 64, 227, alpha}));

  fs::path not_a_font = fs::temp_directory_path() / ("corvane-no-font-" + std::to_string(::getpid()) + ".ttf");
  std::ofstream(not_a_font) << "OTTO";
  WatermarkSettings settings{"Officer", "Patrol", load_watermark_font({"/nonexistent.ttf", not_a_font})};
  fs::remove(not_a_font);
  ASSERT_EQ(settings.font, nullptr);
  paint_watermark({frame, std::uint32_t(width), std::uint32_t(height)}, settings, scene_time());
  EXPECT_TRUE(frame == golden);
}

class WatermarkTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = load_watermark_font({watermark_font_files()[0]});
    ASSERT_NE(font, nullptr) << "DejaVu Sans Mono is missing";
  }
  std::vector<std::uint8_t> paint(const WatermarkSettings& settings) {
    std::vector<std::uint8_t> bgra = scene_background();
    paint_watermark({bgra, kSceneWidth, kSceneHeight}, settings, scene_time());
    return bgra;
  }
  std::shared_ptr<WatermarkFont> font;
};

TEST_F(WatermarkTextTest, TheSceneMatchesItsGoldenSamples) {
  std::ifstream in(WATERMARK_GOLDEN);
  ASSERT_TRUE(in) << WATERMARK_GOLDEN;
  std::map<std::pair<int, int>, Pixel> golden;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int x, y, b, g, r;
    fields >> x >> y >> b >> g >> r;
    golden[{x, y}] = {std::uint8_t(b), std::uint8_t(g), std::uint8_t(r), kSceneBackground[3]};
  }
  ASSERT_GT(golden.size(), 500u);

  std::vector<std::uint8_t> bgra = paint_scene();
  // A few levels absorb the rasteriser's changes between FreeType versions.
  constexpr int kTolerance = 6;
  int off = 0;
  for (const SceneBand& band : kSceneBands) {
    for (int y = band.top; y < band.bottom; y += 2) {
      for (int x = 0; x < int(kSceneWidth); x += 2) {
        auto found = golden.find({x, y});
        Pixel want = found != golden.end()
                         ? found->second
                         : Pixel{kSceneBackground[0], kSceneBackground[1], kSceneBackground[2], kSceneBackground[3]};
        Pixel got = pixel_at(bgra, kSceneWidth, x, y);
        bool close = got[3] == want[3];
        for (int c = 0; c < 3; ++c) close = close && std::abs(int(got[c]) - int(want[c])) <= kTolerance;
        if (!close && ++off <= 10) ADD_FAILURE() << "pixel " << x << "," << y << " is not as in the golden";
      }
    }
  }
  EXPECT_EQ(off, 0);
}

TEST_F(WatermarkTextTest, TextSitsWhereTheLayoutPutsIt) {
  std::vector<std::uint8_t> bgra = paint_scene();
  const WatermarkGeometry g = watermark_geometry(kSceneHeight);
  const float top = scene_top_line();

  // "REC": white ink over a shadow one pixel below and to the right.
  const int rec_left = g.margin + g.arm + 2 * g.dot_radius + 10;
  const int rec_right = rec_left + int(std::ceil(text_width(*font, g.small_text, "REC")));
  int white = 0, shadowed = 0;
  for (int y = int(top); y < int(top + g.small_text); ++y) {
    for (int x = rec_left; x < rec_right; ++x) {
      Pixel pixel = pixel_at(bgra, kSceneWidth, x, y);
      if (pixel[0] < 240 || pixel[1] < 240 || pixel[2] < 240) continue;
      ++white;
      shadowed += pixel_at(bgra, kSceneWidth, x + 1, y + 1)[0] < kSceneBackground[0] - 10;
    }
  }
  EXPECT_GT(white, 20);
  EXPECT_GT(shadowed, 5);

  // The label and the date end just short of the right guide line; the
  // search stops short of the brackets' vertical bars.
  const int right = int(kSceneWidth) - g.margin - g.arm;
  const int bars = int(kSceneWidth) - g.margin - g.thickness;
  const float bottom = float(kSceneHeight - g.margin - g.arm);
  for (int last : {last_ink_column(bgra, top, top + g.small_text, bars),
                   last_ink_column(bgra, bottom - g.large_text, bottom - 1, bars)}) {
    EXPECT_LT(last, right);
    EXPECT_GE(last, right - 3);
  }

  // Nothing of the name above its line, and its ink starts at the left
  // guide line.
  const int name_top = int(std::floor(bottom - g.large_text));
  const int name_right = g.margin + g.arm + int(std::ceil(text_width(*font, g.large_text, kSceneName)));
  int first_ink = int(kSceneWidth);
  for (int y = name_top - 30; y < int(bottom); ++y) {
    for (int x = 0; x < name_right + 2; ++x) {
      if (!is_ink(pixel_at(bgra, kSceneWidth, x, y))) continue;
      EXPECT_GE(y, name_top) << x << "," << y;
      first_ink = std::min(first_ink, x);
    }
  }
  EXPECT_GE(first_ink, g.margin + g.arm);
  EXPECT_LE(first_ink, g.margin + g.arm + 3);
}

TEST_F(WatermarkTextTest, AnEmptyNameLeavesItsPlaceButTheSubtitleIsDrawn) {
  const WatermarkGeometry g = watermark_geometry(kSceneHeight);
  const int left = g.margin + g.arm, bottom = int(kSceneHeight) - g.margin - g.arm;
  auto ink_in = [&](const std::vector<std::uint8_t>& bgra, int top, int bottom_row) {
    int ink = 0;
    for (int y = top; y < bottom_row; ++y) {
      for (int x = left; x < left + 300; ++x) ink += differs_from_background(pixel_at(bgra, kSceneWidth, x, y));
    }
    return ink;
  };
  std::vector<std::uint8_t> unnamed = paint({"", kSceneSubtitle, font});
  std::vector<std::uint8_t> named = paint({kSceneName, kSceneSubtitle, font});
  const int name_top = bottom - int(std::ceil(g.large_text));
  EXPECT_EQ(ink_in(unnamed, name_top, bottom), 0);
  EXPECT_GT(ink_in(named, name_top, bottom), 100);
  EXPECT_GT(ink_in(unnamed, bottom + 2, bottom + 2 + int(g.small_text)), 100);
  EXPECT_EQ(ink_in(paint({kSceneName, "", font}), bottom + 2, bottom + 2 + int(g.small_text)), 0);
}

TEST_F(WatermarkTextTest, LongAndOddTextsStayInsideTheFrame) {
  std::string long_name(490, 'W');
  long_name += "\xC3\xA9\xFF\xFE\xC3 \xE2\x82";  // é, then broken sequences
  std::string subtitle;
  for (int i = 0; i < 40; ++i) subtitle += "e\xCC\x81\xCC\x88\xCC\xA3";         // e and three combining marks
  for (int i = 0; i < 40; ++i) subtitle += "\xF0\x9F\x9A\x93\xF0\x9F\x98\x80";  // emoji
  for (auto [width, height] : {std::pair{1280u, 720u}, {16u, 16u}, {17u, 301u}, {640u, 16u}}) {
    GuardedFrame guarded(width, height, 0x40);
    paint_watermark(guarded.frame(), {long_name, subtitle, font}, scene_time());
    EXPECT_TRUE(guarded.guards_intact()) << width << "x" << height;
    std::vector<std::uint8_t> pixels = guarded.pixels();
    for (std::size_t i = 3; i < pixels.size(); i += 4) ASSERT_EQ(pixels[i], 0x40) << width << "x" << height;
    if (width == 1280) {
      // The name runs to the right edge and is cut off there.
      const float bottom = float(height - 47);
      EXPECT_EQ(last_ink_column(pixels, bottom - 20.16f, bottom - 1, int(width)), int(width) - 1);
    }
  }
  // Text wholly outside the frame draws nothing.
  GuardedFrame guarded(64, 64);
  for (auto [x, y] : {std::pair{-500.0f, 10.0f}, {70.0f, 10.0f}, {10.0f, -40.0f}, {10.0f, 70.0f}}) {
    draw_text_shadowed(*font, guarded.frame(), x, y, "WWW", 20);
  }
  EXPECT_EQ(guarded.pixels(), std::vector<std::uint8_t>(64 * 64 * 4));
  EXPECT_TRUE(guarded.guards_intact());
}

TEST_F(WatermarkTextTest, TheMakersPainterTakesTheTextsOnceAndTheTimeForEveryFrame) {
  std::chrono::system_clock::time_point now{std::chrono::seconds(1'800'000'000)};
  WatermarkMaker make = watermark_maker({"/nonexistent.ttf", watermark_font_files()[0]}, [&] { return now; });
  RecordingConfig config;
  config.overlay_name = kSceneName;
  config.overlay_subtitle = kSceneSubtitle;
  WatermarkPainter painter = make(config);
  config.overlay_name = "changed after the start";

  auto expected_at = [&](std::chrono::system_clock::time_point at) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&seconds, &local);
    std::vector<std::uint8_t> bgra = scene_background();
    paint_watermark({bgra, kSceneWidth, kSceneHeight}, {kSceneName, kSceneSubtitle, font}, local);
    return bgra;
  };
  for (int frame = 0; frame < 2; ++frame, now += std::chrono::seconds(61)) {
    std::vector<std::uint8_t> bgra = scene_background();
    painter(bgra, kSceneWidth, kSceneHeight);
    EXPECT_TRUE(bgra == expected_at(now)) << frame;
    EXPECT_FALSE(bgra == expected_at(now + std::chrono::seconds(1))) << frame;
  }
}

}  // namespace
}  // namespace corvane
