#include "bodycam/thumbnail.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "bodycam/capture_source.h"
#include "bodycam/fit_within.h"
#include "encoding/base64.h"
#include "screencap/capture_source_id.h"

namespace corvane {

namespace {

constexpr std::uint32_t kThumbnailWidth = 200;
constexpr std::uint32_t kThumbnailHeight = 125;

std::uint8_t clamped_byte(float value) {
  if (value <= 0.0f) return 0;
  if (value >= 255.0f) return 255;
  return static_cast<std::uint8_t>(value);
}

void report_unusable(const std::string& text) { std::cerr << "bodycam: preview frame unusable: " << text << '\n'; }

// The frame as BGRA, or nothing when it cannot be used; unreadable frames
// are reported here.
std::optional<BgraPicture> preview_picture(const screencap::CaptureFrame& frame) {
  auto bitmap = screencap::get_bitmap(frame);
  if (!bitmap) {
    report_unusable(bitmap.error());
    return std::nullopt;
  }
  if (auto* bgra = std::get_if<screencap::Bgra8Bitmap>(&bitmap.value())) {
    return BgraPicture{std::move(bgra->data), bgra->width, bgra->height};
  }
  if (auto* planes = std::get_if<screencap::YCbCrBitmap>(&bitmap.value())) return bgra_from_ycbcr(*planes);
  if (auto* planes = std::get_if<screencap::Nv12Bitmap>(&bitmap.value())) return bgra_from_ycbcr(*planes);
  report_unusable("unsupported pixel format");
  return std::nullopt;
}

// The weights of one output position over the source positions it covers.
struct Taps {
  std::size_t first = 0;
  std::vector<float> weights;
};

std::vector<Taps> filter_taps(std::uint32_t from, std::uint32_t to) {
  double ratio = static_cast<double>(from) / to;
  double scale = std::max(1.0, ratio);
  std::vector<Taps> all(to);
  for (std::uint32_t i = 0; i < to; ++i) {
    double centre = (i + 0.5) * ratio - 0.5;
    auto low = static_cast<std::int64_t>(std::floor(centre - scale)) + 1;
    auto high = static_cast<std::int64_t>(std::ceil(centre + scale)) - 1;
    low = std::max<std::int64_t>(low, 0);
    high = std::min<std::int64_t>(high, static_cast<std::int64_t>(from) - 1);
    Taps& taps = all[i];
    taps.first = static_cast<std::size_t>(low);
    double sum = 0;
    std::vector<double> weights;
    for (std::int64_t s = low; s <= high; ++s) {
      double weight = std::max(0.0, 1.0 - std::abs(static_cast<double>(s) - centre) / scale);
      weights.push_back(weight);
      sum += weight;
    }
    // A position between two source pixels at the very edge may have no
    // weight at all; it takes the nearest one.
    if (sum <= 0) {
      taps.first = static_cast<std::size_t>(std::clamp<std::int64_t>(std::llround(centre), 0, from - 1));
      taps.weights = {1.0f};
      continue;
    }
    for (double weight : weights) taps.weights.push_back(static_cast<float>(weight / sum));
  }
  return all;
}

bool write_png(const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height, std::string& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, rgba.data(), 0, nullptr)) return false;
  out.resize(size);
  bool written = png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  out.resize(size);
  return written;
}

}  // namespace

PreviewSlot::PreviewSlot() : sender_(std::promise<BgraPicture>()), receiver_(sender_->get_future()) {}

void PreviewSlot::on_preview_frame(screencap::StreamEvent event) {
  if (auto* error = std::get_if<screencap::ErrEvent>(&event)) {
    std::cerr << "bodycam: preview stream error: " << error->error.debug_text() << '\n';
    return;
  }
  auto* video = std::get_if<screencap::VideoEvent>(&event);
  if (!video) return;
  std::lock_guard lock(mutex_);
  if (!sender_) return;
  if (auto picture = preview_picture(video->frame)) sender_->set_value(std::move(*picture));
  // Dropping the sending end wakes the waiting command even without a picture.
  sender_.reset();
}

std::optional<BgraPicture> PreviewSlot::wait(std::chrono::milliseconds timeout) {
  if (receiver_.wait_for(timeout) != std::future_status::ready) return std::nullopt;
  try {
    return receiver_.get();
  } catch (const std::future_error&) {
    return std::nullopt;
  }
}

std::optional<BgraPicture> bgra_from_ycbcr(const screencap::YCbCrPlanes& planes) {
  std::uint32_t width = planes.width;
  std::uint32_t height = planes.height;
  std::uint32_t chroma_width = planes.chroma_width;
  std::uint32_t chroma_height = planes.chroma_height;
  if (width < 2 || height < 2 || chroma_width == 0 || chroma_height == 0) return std::nullopt;
  if (planes.luma.size() < static_cast<std::uint64_t>(width) * height) return std::nullopt;
  if (planes.chroma.size() < static_cast<std::uint64_t>(chroma_width) * chroma_height * 2) return std::nullopt;
  BgraPicture picture{std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4), width, height};
  for (std::uint32_t y = 0; y < height; ++y) {
    std::size_t chroma_row = static_cast<std::size_t>(std::min(y / 2, chroma_height - 1)) * chroma_width;
    for (std::uint32_t x = 0; x < width; ++x) {
      std::size_t chroma_at = (chroma_row + std::min(x / 2, chroma_width - 1)) * 2;
      float l = 1.164f * (static_cast<float>(planes.luma[static_cast<std::size_t>(y) * width + x]) - 16.0f);
      float cb = static_cast<float>(planes.chroma[chroma_at]) - 128.0f;
      float cr = static_cast<float>(planes.chroma[chroma_at + 1]) - 128.0f;
      std::uint8_t* pixel = &picture.bytes[(static_cast<std::size_t>(y) * width + x) * 4];
      pixel[0] = clamped_byte(l + 2.112f * cb);
      pixel[1] = clamped_byte(l - 0.213f * cb - 0.533f * cr);
      pixel[2] = clamped_byte(l + 1.793f * cr);
      pixel[3] = 255;
    }
  }
  return picture;
}

std::vector<std::uint8_t> resample_rgba(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                        std::uint32_t height, std::uint32_t to_width, std::uint32_t to_height) {
  // Rows first into floats, then columns, so that nothing is rounded twice.
  std::vector<Taps> across = filter_taps(width, to_width);
  std::vector<float> rows(static_cast<std::size_t>(to_width) * height * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < to_width; ++x) {
      const Taps& taps = across[x];
      float* out = &rows[(static_cast<std::size_t>(y) * to_width + x) * 4];
      for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        const std::uint8_t* in = &rgba[(static_cast<std::size_t>(y) * width + taps.first + k) * 4];
        for (int c = 0; c < 4; ++c) out[c] += taps.weights[k] * in[c];
      }
    }
  }
  std::vector<Taps> down = filter_taps(height, to_height);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(to_width) * to_height * 4);
  for (std::uint32_t y = 0; y < to_height; ++y) {
    const Taps& taps = down[y];
    for (std::uint32_t x = 0; x < to_width; ++x) {
      float sum[4] = {};
      for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        const float* in = &rows[((taps.first + k) * to_width + x) * 4];
        for (int c = 0; c < 4; ++c) sum[c] += taps.weights[k] * in[c];
      }
      std::uint8_t* pixel = &out[(static_cast<std::size_t>(y) * to_width + x) * 4];
      for (int c = 0; c < 4; ++c) pixel[c] = clamped_byte(std::round(sum[c]));
    }
  }
  return out;
}

std::string encode_thumbnail(const std::vector<std::uint8_t>& bgra, std::uint32_t width, std::uint32_t height) {
  // A picture without pixels has nothing to show either.
  std::uint64_t count = static_cast<std::uint64_t>(width) * height;
  if (count == 0 || bgra.size() < count * 4) return "";
  std::vector<std::uint8_t> rgba(bgra.begin(), bgra.begin() + static_cast<std::ptrdiff_t>(count * 4));
  for (std::size_t i = 0; i < count; ++i) std::swap(rgba[i * 4], rgba[i * 4 + 2]);
  FittedSize fitted = fit_within(width, height, kThumbnailWidth, kThumbnailHeight);
  if (fitted.width != width || fitted.height != height) {
    rgba = resample_rgba(rgba, width, height, fitted.width, fitted.height);
  }
  std::string png;
  if (!write_png(rgba, fitted.width, fitted.height, png)) return "";
  return "data:image/png;base64," + base64_encode(png);
}

nimbra::Expected<std::string> capture_thumbnail_of(const BodycamServices& services, std::string_view source_id,
                                                   std::chrono::milliseconds timeout) {
  auto id = screencap::parse_source_id(source_id);
  if (!id) return nimbra::make_error(id.error());
  auto access = screencap::request_capture_access(services.capabilities);
  if (!access) return nimbra::make_error(access.error());
  auto backend = services.capture_backend();
  if (!backend) return nimbra::make_error(backend.error());
  auto config = resolve_capture_source(**backend, *id, access->borderless, false);
  if (!config) return nimbra::make_error(config.error());

  auto slot = std::make_shared<PreviewSlot>();
  auto started = screencap::start_capture_stream(
      {**backend, services.colour}, std::move(config.value()), access->borderless,
      [slot](screencap::StreamEvent event) { slot->on_preview_frame(std::move(event)); });
  if (auto* error = std::get_if<screencap::StreamStartError>(&started)) return nimbra::make_error(error->debug_text());
  auto stream = std::move(std::get<std::unique_ptr<screencap::CaptureStream>>(started));
  std::optional<BgraPicture> picture = slot->wait(timeout);
  // A failed stop changes nothing: releasing the stream ends its thread.
  (void)stream->stop();
  stream.reset();
  if (!picture) return std::string();
  return encode_thumbnail(picture->bytes, picture->width, picture->height);
}

}  // namespace corvane
