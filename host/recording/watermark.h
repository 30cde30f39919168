#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "recording/recorder_loop.h"

namespace corvane {

// One BGRA picture painted in place: rows packed, 4·width bytes each, top
// row first.
struct WatermarkFrame {
  std::span<std::uint8_t> bgra;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The sizes of the watermark's parts, all following the frame's height.
struct WatermarkGeometry {
  int arm;        // a bracket's arm length
  int margin;     // from the frame's edges to the brackets
  int thickness;  // a bracket's thickness
  int dot_radius;
  float small_text;
  float large_text;
};
WatermarkGeometry watermark_geometry(std::uint32_t height);

// True for frames the painter works on: more than 15 pixels on each side
// and at least width × height × 4 bytes. Others are left as they are.
bool watermark_fits(std::span<const std::uint8_t> bgra, std::uint32_t width, std::uint32_t height);

// A scalable font face, used by one thread at a time.
class WatermarkFont {
 public:
  // FreeType's library and face, as watermark.cpp keeps them.
  struct Face;
  explicit WatermarkFont(std::unique_ptr<Face> face);
  ~WatermarkFont();
  WatermarkFont(const WatermarkFont&) = delete;
  WatermarkFont& operator=(const WatermarkFont&) = delete;

  Face& face() { return *face_; }

 private:
  std::unique_ptr<Face> face_;
};

// The fonts the watermark tries, in order: Debian's DejaVu Sans Mono, its
// bold face, then DejaVu Sans.
std::vector<std::filesystem::path> watermark_font_files();

// The first of `files` that reads and parses as a scalable TrueType font;
// null when none does, and then only the shapes are drawn.
std::shared_ptr<WatermarkFont> load_watermark_font(const std::vector<std::filesystem::path>& files);

// What one recording's watermark shows besides the shapes, taken once at its
// start.
struct WatermarkSettings {
  std::string overlay_name;
  std::string overlay_subtitle;
  std::shared_ptr<WatermarkFont> font;
};

// Blends the pixel with the colour (0xRRGGBB) at the opacity (clamped to 1;
// nothing at 0 or below) in bytes 0 to 2, truncating; byte 3 is left alone,
// and so are pixels outside the frame.
void blend_pixel(WatermarkFrame frame, int x, int y, std::uint32_t colour, float opacity);
// Blends every pixel of the rectangle that lies inside the frame with white
// at 0.85.
void fill_rect(WatermarkFrame frame, int x, int y, int w, int h);

// The sum of the glyphs' advances of the UTF-8 text at `size` pixels.
float text_width(WatermarkFont& font, float size, std::string_view text);
// Draws the UTF-8 text with its top at y: the face is scaled so that its
// ascender minus its descender spans `size` pixels, the glyphs follow one
// another from x by their advances without kerning, and each pixel a glyph
// covers by c is blended at opacity × c. A character the face lacks draws
// the face's missing-glyph box.
void draw_text(WatermarkFont& font, WatermarkFrame frame, float x, float y, std::string_view text, float size,
               std::uint32_t colour, float opacity);
// The text in white over a black shadow at 0.55, one pixel below and right.
void draw_text_shadowed(WatermarkFont& font, WatermarkFrame frame, float x, float y, std::string_view text, float size);

// Paints the brackets and the dot, and with a font "REC", the camera's
// label, the names and the local date and time, into a frame that
// watermark_fits.
void paint_watermark(WatermarkFrame frame, const WatermarkSettings& settings, const std::tm& local_time);

// Reads the wall clock.
using ReadWallClock = std::function<std::chrono::system_clock::time_point()>;

// Makes each recording's painter: the font loaded from `font_files` and the
// config's texts taken at its start, the local time read from `now` for
// every frame.
WatermarkMaker watermark_maker(
    std::vector<std::filesystem::path> font_files = watermark_font_files(),
    ReadWallClock now = [] { return std::chrono::system_clock::now(); });

}  // namespace corvane
