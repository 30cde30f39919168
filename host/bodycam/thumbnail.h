#pragma once

#include <nimbra/result.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bodycam/bodycam_services.h"
#include "screencap/bitmap.h"
#include "screencap/capture_stream.h"

namespace corvane {

// A picture of blue, green, red, alpha bytes, rows top to bottom without
// padding.
struct BgraPicture {
  std::vector<std::uint8_t> bytes;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Where a thumbnail's stream hands its first usable frame: the sending end
// of a one-message channel, taken out after the first video frame. Dropping
// it without a message wakes the waiting command at once.
class PreviewSlot {
 public:
  PreviewSlot();
  // The stream's callback: reads the first video frame and closes the slot.
  void on_preview_frame(screencap::StreamEvent event);
  // The picture, or nothing when none came within `timeout` or the first
  // frame could not be used. Called once.
  std::optional<BgraPicture> wait(std::chrono::milliseconds timeout);

 private:
  std::mutex mutex_;
  std::optional<std::promise<BgraPicture>> sender_;
  std::future<BgraPicture> receiver_;
};

// BT.709 limited-range YCbCr with chroma at half resolution to BGRA; nothing
// when the planes are too small for their sizes or the picture is narrower
// or lower than two pixels.
std::optional<BgraPicture> bgra_from_ycbcr(const screencap::YCbCrPlanes& planes);

// Resamples 8-bit RGBA with a triangle filter widened by the reduction
// ratio, so that a reduction averages every source pixel it covers.
std::vector<std::uint8_t> resample_rgba(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                        std::uint32_t height, std::uint32_t to_width, std::uint32_t to_height);

// A PNG data URL of the picture fitted into 200 × 125; "" when the bytes are
// too few for the size or the PNG cannot be made.
std::string encode_thumbnail(const std::vector<std::uint8_t>& bgra, std::uint32_t width, std::uint32_t height);

// Captures one frame of the source without the cursor, waiting at most
// `timeout` for it: its thumbnail, "" without a usable frame, or the error
// text of a bad id, refused access, an unlisted source or a failed start.
nimbra::Expected<std::string> capture_thumbnail_of(const BodycamServices& services, std::string_view source_id,
                                                   std::chrono::milliseconds timeout = std::chrono::seconds(2));

}  // namespace corvane
