#include "recording/recorder_intake.h"

#include <libyuv/scale_argb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "recording/recording_session.h"

namespace corvane {

namespace {

constexpr std::uint32_t kU32Max = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kIntMax = std::numeric_limits<int>::max();

std::uint32_t even(std::uint32_t value) { return value & ~std::uint32_t{1}; }

// Whole rows of `width` × 4 bytes, tightly packed: `bgra` must hold `height`
// of them. Counted without a product that could overflow.
bool holds_picture(std::span<const std::uint8_t> bgra, std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return true;
  std::uint64_t row = std::uint64_t{width} * 4;
  return bgra.size() / row >= height;
}

// The first `size.height` rows, each cut to `size.width` pixels.
std::vector<std::uint8_t> copy_rows(std::span<const std::uint8_t> bgra, std::uint32_t width, RecordedSize size) {
  std::size_t row = std::size_t{size.width} * 4;
  std::size_t stride = std::size_t{width} * 4;
  std::vector<std::uint8_t> out(row * size.height);
  for (std::uint32_t y = 0; y < size.height; ++y) std::memcpy(out.data() + y * row, bgra.data() + y * stride, row);
  return out;
}

std::optional<std::vector<std::uint8_t>> scaled(std::span<const std::uint8_t> bgra, std::uint32_t width,
                                                std::uint32_t height, RecordedSize size) {
  // The scaler counts in int, and reads a negative height as upside down.
  if (width > kIntMax / 4 || height > kIntMax || size.width > kIntMax / 4 || size.height > kIntMax) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> out(std::size_t{size.width} * 4 * size.height);
  int failed = libyuv::ARGBScale(bgra.data(), static_cast<int>(width * 4), static_cast<int>(width),
                                 static_cast<int>(height), out.data(), static_cast<int>(size.width * 4),
                                 static_cast<int>(size.width), static_cast<int>(size.height), libyuv::kFilterBox);
  if (failed != 0) return std::nullopt;
  return out;
}

}  // namespace

RecordedSize recorded_size(std::uint32_t width, std::uint32_t height, std::uint32_t target_height) {
  std::uint32_t h = std::max<std::uint32_t>(height, 2);
  std::uint32_t w = std::max<std::uint32_t>(width, 2);
  if (target_height != 0 && target_height < h) {
    double scaled_width = std::trunc(double(w) * target_height / h);
    w = std::max<std::uint32_t>(static_cast<std::uint32_t>(std::clamp(scaled_width, 0.0, double(kU32Max))), 2);
    h = std::max<std::uint32_t>(target_height, 2);
  }
  return {even(w), even(h)};
}

void recorder_push_frame(RecordingState& state, std::span<const std::uint8_t> bgra, std::uint32_t width,
                         std::uint32_t height) {
  // Held to the end: the frame cannot meet a session that stop_recording has
  // taken out meanwhile.
  std::lock_guard lock(state.mutex);
  if (!state.session) return;
  // A short picture would be read past its end by either path.
  if (!holds_picture(bgra, width, height)) return;
  RecordedSize size = recorded_size(width, height, state.session->target_height);
  RecorderFrame frame{{}, size.width, size.height, state.session->status->environment.now()};
  if (size == RecordedSize{even(width), even(height)}) {
    frame.bgra = copy_rows(bgra, width, size);
  } else {
    auto picture = scaled(bgra, width, height, size);
    if (!picture) return;
    frame.bgra = std::move(*picture);
  }
  if (!state.session->sender.try_send(std::move(frame))) ++state.session->status->dropped_frames;
}

}  // namespace corvane
