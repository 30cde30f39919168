#include "recording/watermark.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace corvane {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kWatermarkWhite = 0xFFFFFF;
constexpr std::uint32_t kWatermarkBlack = 0x000000;
constexpr std::uint32_t kWatermarkRed = 0xEF4444;
constexpr float kBracketOpacity = 0.85f;
constexpr float kDotOpacity = 0.95f;
constexpr float kShadowOpacity = 0.55f;
constexpr int kSmallestSide = 16;
constexpr const char* kCameraLabel = "AXON BODY";
constexpr const char* kRecordingLabel = "REC";
constexpr char32_t kReplacementCharacter = 0xFFFD;

std::uint8_t channel(std::uint32_t colour, int shift) { return static_cast<std::uint8_t>((colour >> shift) & 0xFF); }

// The code point that starts at `at`, moving `at` past it. A byte that does
// not start a whole sequence reads as U+FFFD and is passed over alone.
char32_t next_code_point(std::string_view text, std::size_t& at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > text.size()) {
    ++at;
    return kReplacementCharacter;
  }
  char32_t point = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(at + k) >> 6) != 0x2) {
      ++at;
      return kReplacementCharacter;
    }
    point = (point << 6) | (byte(at + k) & 0x3F);
  }
  at += length;
  return point;
}

}  // namespace

struct WatermarkFont::Face {
  // A glyph's coverage with its top-left corner from its origin's pixel.
  struct Rendered {
    int left = 0;
    int top = 0;
    unsigned width = 0;
    unsigned rows = 0;
    std::vector<unsigned char> coverage;
  };

  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  // Pixels per font unit for text of `size` pixels: the face's ascender
  // minus its descender spans the size.
  float scale(float size) const { return size / float(face->ascender - face->descender); }

  // The glyph at `size` moved right and down by the fractions of a pixel
  // (in 64ths) that its origin lies past a pixel's corner; null when
  // FreeType cannot render it. The same glyphs come at the same places
  // frame after frame, so each is rendered once and kept.
  const Rendered* render(FT_UInt glyph, float size, int right_64ths, int down_64ths) {
    std::uint32_t size_bits;
    std::memcpy(&size_bits, &size, sizeof size_bits);
    const std::uint64_t key = std::uint64_t{size_bits} << 32 | std::uint64_t{glyph} << 14 |
                              std::uint64_t(right_64ths) << 7 | std::uint64_t(down_64ths);
    if (auto found = rendered.find(key); found != rendered.end()) return &found->second;
    if (size != current_size) {
      float em_pixels = scale(size) * float(face->units_per_EM);
      if (FT_Set_Char_Size(face, 0, std::lround(em_pixels * 64), 72, 72) != 0) return nullptr;
      current_size = size;
    }
    // FreeType's y grows upward.
    FT_Vector shift{right_64ths, -down_64ths};
    FT_Set_Transform(face, nullptr, &shift);
    FT_Error error = FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    if (error == 0) error = FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    FT_Set_Transform(face, nullptr, nullptr);
    if (error != 0) return nullptr;
    // Names of any length place many glyphs: the kept ones are bounded.
    if (rendered.size() >= kMostRenderedGlyphs) rendered.clear();
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    Rendered& kept = rendered[key];
    kept = {face->glyph->bitmap_left, -face->glyph->bitmap_top, bitmap.width, bitmap.rows, {}};
    kept.coverage.resize(std::size_t{bitmap.width} * bitmap.rows);
    for (unsigned row = 0; bitmap.buffer && bitmap.width > 0 && row < bitmap.rows; ++row) {
      std::memcpy(kept.coverage.data() + std::size_t{row} * bitmap.width,
                  bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch, bitmap.width);
    }
    return &kept;
  }

  static constexpr std::size_t kMostRenderedGlyphs = 4096;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  float current_size = 0;
  std::unordered_map<std::uint64_t, Rendered> rendered;
};

WatermarkFont::WatermarkFont(std::unique_ptr<Face> face) : face_(std::move(face)) {}
WatermarkFont::~WatermarkFont() = default;

WatermarkGeometry watermark_geometry(std::uint32_t height) {
  int h = static_cast<int>(height);
  return {std::max(h / 26, 12),
          std::max(h / 36, 6),
          std::max(h / 240, 2),
          static_cast<int>(std::max(0.008 * h, 3.0)),
          static_cast<float>(std::max(0.024 * h, 11.0)),
          static_cast<float>(std::max(0.028 * h, 12.0))};
}

bool watermark_fits(std::span<const std::uint8_t> bgra, std::uint32_t width, std::uint32_t height) {
  return width >= kSmallestSide && height >= kSmallestSide && std::uint64_t{width} * height <= bgra.size() / 4;
}

std::vector<fs::path> watermark_font_files() {
  const fs::path folder = "/usr/share/fonts/truetype/dejavu";
  return {folder / "DejaVuSansMono.ttf", folder / "DejaVuSansMono-Bold.ttf", folder / "DejaVuSans.ttf"};
}

std::shared_ptr<WatermarkFont> load_watermark_font(const std::vector<fs::path>& files) {
  auto face = std::make_unique<WatermarkFont::Face>();
  if (FT_Init_FreeType(&face->library) != 0) return nullptr;
  for (const fs::path& file : files) {
    if (FT_New_Face(face->library, file.c_str(), 0, &face->face) != 0) {
      face->face = nullptr;
      continue;
    }
    FT_Face loaded = face->face;
    if (FT_IS_SFNT(loaded) && FT_IS_SCALABLE(loaded) && loaded->units_per_EM > 0 &&
        loaded->ascender > loaded->descender) {
      return std::make_shared<WatermarkFont>(std::move(face));
    }
    FT_Done_Face(loaded);
    face->face = nullptr;
  }
  return nullptr;
}

void blend_pixel(WatermarkFrame frame, int x, int y, std::uint32_t colour, float opacity) {
  if (x < 0 || y < 0 || std::uint32_t(x) >= frame.width || std::uint32_t(y) >= frame.height) return;
  if (!(opacity > 0)) return;
  float alpha = std::min(opacity, 1.0f);
  std::uint8_t* pixel = frame.bgra.data() + (std::size_t{frame.width} * std::uint32_t(y) + std::uint32_t(x)) * 4;
  const int shifts[3] = {0, 8, 16};
  for (int byte = 0; byte < 3; ++byte) {
    float blended = float(channel(colour, shifts[byte])) * alpha + float(pixel[byte]) * (1 - alpha);
    pixel[byte] = static_cast<std::uint8_t>(std::clamp(blended, 0.0f, 255.0f));
  }
}

void fill_rect(WatermarkFrame frame, int x, int y, int w, int h) {
  // Only the part inside the frame is visited.
  int left = std::max(x, 0), right = std::min(x + w, int(frame.width));
  int top = std::max(y, 0), bottom = std::min(y + h, int(frame.height));
  for (int row = top; row < bottom; ++row) {
    for (int column = left; column < right; ++column) blend_pixel(frame, column, row, kWatermarkWhite, kBracketOpacity);
  }
}

float text_width(WatermarkFont& font, float size, std::string_view text) {
  WatermarkFont::Face& face = font.face();
  FT_Pos units = 0;
  for (std::size_t at = 0; at < text.size();) {
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face.face, FT_Get_Char_Index(face.face, next_code_point(text, at)), FT_LOAD_NO_SCALE,
                       &advance) == 0) {
      units += advance;
    }
  }
  return float(units) * face.scale(size);
}

void draw_text(WatermarkFont& font, WatermarkFrame frame, float x, float y, std::string_view text, float size,
               std::uint32_t colour, float opacity) {
  WatermarkFont::Face& face = font.face();
  const float scale = face.scale(size);
  const float baseline = y + float(face.face->ascender) * scale;
  const float origin_y = std::floor(baseline);
  const int down_64ths = int(std::lround((baseline - origin_y) * 64));
  // The face's box holds the ink of every glyph: glyphs wholly outside the
  // frame are not rendered, and none after the first whose box starts past
  // the right edge, as advances never go back.
  const FT_BBox& box = face.face->bbox;
  if (origin_y - float(box.yMax) * scale >= float(frame.height) || origin_y - float(box.yMin) * scale + 1 < 0) return;
  float pen = x;
  for (std::size_t at = 0; at < text.size();) {
    FT_UInt glyph = FT_Get_Char_Index(face.face, next_code_point(text, at));
    FT_Fixed advance = 0;
    FT_Get_Advance(face.face, glyph, FT_LOAD_NO_SCALE, &advance);
    const float origin_x = std::floor(pen);
    if (origin_x + float(box.xMin) * scale >= float(frame.width)) break;
    const bool visible = origin_x + float(box.xMax) * scale + 1 >= 0;
    // The glyph sits where its advances put it, to the 64th of a pixel.
    const WatermarkFont::Face::Rendered* rendered =
        visible ? face.render(glyph, size, int(std::lround((pen - origin_x) * 64)), down_64ths) : nullptr;
    if (rendered) {
      const int left = int(origin_x) + rendered->left;
      const int top = int(origin_y) + rendered->top;
      for (unsigned row = 0; row < rendered->rows; ++row) {
        const unsigned char* coverage = rendered->coverage.data() + std::size_t{row} * rendered->width;
        for (unsigned column = 0; column < rendered->width; ++column) {
          if (coverage[column] == 0) continue;
          blend_pixel(frame, left + int(column), top + int(row), colour, opacity * float(coverage[column]) / 255);
        }
      }
    }
    pen += float(advance) * scale;
  }
}

void draw_text_shadowed(WatermarkFont& font, WatermarkFrame frame, float x, float y, std::string_view text,
                        float size) {
  draw_text(font, frame, x + 1, y + 1, text, size, kWatermarkBlack, kShadowOpacity);
  draw_text(font, frame, x, y, text, size, kWatermarkWhite, 1.0f);
}

void paint_watermark(WatermarkFrame frame, const WatermarkSettings& settings, const std::tm& local_time) {
  if (!watermark_fits(frame.bgra, frame.width, frame.height)) return;
  const int width = int(frame.width), height = int(frame.height);
  const auto [a, m, t, r, s, large] = watermark_geometry(frame.height);

  struct Corner {
    int x, y, dx, dy;
  };
  const Corner corners[] = {
      {m, m, 1, 1}, {width - m, m, -1, 1}, {m, height - m, 1, -1}, {width - m, height - m, -1, -1}};
  for (const Corner& p : corners) {
    fill_rect(frame, std::min(p.x, p.x + p.dx * a), std::min(p.y, p.y + p.dy * t), a, t);
    fill_rect(frame, std::min(p.x, p.x + p.dx * t), std::min(p.y, p.y + p.dy * a), t, a);
  }

  const int dot_x = m + a + r + 4, dot_y = m + a / 2;
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) {
      if (dx * dx + dy * dy <= r * r) blend_pixel(frame, dot_x + dx, dot_y + dy, kWatermarkRed, kDotOpacity);
    }
  }

  if (!settings.font) return;
  WatermarkFont& font = *settings.font;
  const float top_line = float(m + a / 2) - s / 2;
  const float right = float(width - m - a);
  const float bottom = float(height - m - a);
  draw_text_shadowed(font, frame, float(m + a + 2 * r + 10), top_line, kRecordingLabel, s);
  draw_text_shadowed(font, frame, right - text_width(font, s, kCameraLabel), top_line, kCameraLabel, s);
  if (!settings.overlay_name.empty()) {
    draw_text_shadowed(font, frame, float(m + a), bottom - large, settings.overlay_name, large);
  }
  if (!settings.overlay_subtitle.empty()) {
    draw_text_shadowed(font, frame, float(m + a), bottom + 2, settings.overlay_subtitle, s);
  }
  char date[48], time[48];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", local_time.tm_year + 1900, local_time.tm_mon + 1,
                local_time.tm_mday);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", local_time.tm_hour, local_time.tm_min, local_time.tm_sec);
  draw_text_shadowed(font, frame, right - text_width(font, large, date), bottom - large, date, large);
  draw_text_shadowed(font, frame, right - text_width(font, s, time), bottom + 2, time, s);
}

WatermarkMaker watermark_maker(std::vector<fs::path> font_files, ReadWallClock now) {
  return [font_files = std::move(font_files), now = std::move(now)](const RecordingConfig& config) -> WatermarkPainter {
    WatermarkSettings settings{config.overlay_name, config.overlay_subtitle, load_watermark_font(font_files)};
    return
        [settings = std::move(settings), now](std::span<std::uint8_t> bgra, std::uint32_t width, std::uint32_t height) {
          std::time_t seconds = std::chrono::system_clock::to_time_t(now());
          std::tm local{};
          localtime_r(&seconds, &local);
          paint_watermark({bgra, width, height}, settings, local);
        };
  };
}

}  // namespace corvane
