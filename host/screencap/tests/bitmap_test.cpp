#include "screencap/bitmap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace corvane::screencap {
namespace {

// A frame whose rows are padded past width × 4 bytes, every pixel telling its
// own position.
std::shared_ptr<Surface> numbered_surface(uint32_t width, uint32_t height, PixelFormat format) {
  auto surface = std::make_shared<Surface>(make_surface(width, height, format));
  std::fill(surface->bytes.begin(), surface->bytes.end(), 0xee);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t pixel[4] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255};
      std::memcpy(surface->row(y) + x * 4, pixel, 4);
    }
  }
  return surface;
}

CaptureFrame frame_of(std::shared_ptr<Surface> surface) {
  CaptureFrame frame;
  frame.width = surface->width;
  frame.height = surface->height;
  frame.pixel_format = surface->format;
  frame.surface = std::move(surface);
  return frame;
}

TEST(FrameBitmap, RowsArePackedWithoutThePitchPadding) {
  for (auto format : {PixelFormat::Bgra8Unorm, PixelFormat::Rgb10A2Unorm}) {
    auto surface = numbered_surface(3, 2, format);
    ASSERT_GT(surface->pitch, 12u);
    auto bitmap = get_bitmap(frame_of(surface));
    ASSERT_TRUE(bitmap.ok());
    const PackedPixels& pixels = format == PixelFormat::Bgra8Unorm
                                     ? static_cast<const PackedPixels&>(std::get<Bgra8Bitmap>(*bitmap))
                                     : std::get<Rgba10Bitmap>(*bitmap);
    EXPECT_EQ(pixels.width, 3u);
    EXPECT_EQ(pixels.height, 2u);
    EXPECT_EQ(pixels.data, (std::vector<uint8_t>{0, 0, 7, 255, 1, 0, 7, 255, 2, 0, 7, 255,  //
                                                 0, 1, 7, 255, 1, 1, 7, 255, 2, 1, 7, 255}));
  }
}

TEST(FrameBitmap, AConvertedFrameIsReadFromItsConvertedPicture) {
  CaptureFrame frame = frame_of(std::make_shared<Surface>(make_surface(3, 2, PixelFormat::Rgba16Float)));
  frame.converted = numbered_surface(3, 2, PixelFormat::Bgra8Unorm);
  frame.pixel_format = PixelFormat::Bgra8Unorm;
  auto bitmap = get_bitmap(frame);
  ASSERT_TRUE(bitmap.ok());
  EXPECT_EQ(std::get<Bgra8Bitmap>(*bitmap).data[4], 1);
}

TEST(FrameBitmap, HalfFloatFramesCannotBeRead) {
  auto bitmap = get_bitmap(frame_of(std::make_shared<Surface>(make_surface(3, 2, PixelFormat::Rgba16Float))));
  ASSERT_FALSE(bitmap.ok());
  EXPECT_EQ(bitmap.error(), "Unknown or unsupported pixel format on DXGISurface");
}

}  // namespace
}  // namespace corvane::screencap
