#include "screencap/capture_fake.h"

#include <nimbra/json.h>

#include <algorithm>
#include <cstring>

namespace corvane::screencap {
namespace {

// Draws one colour over the target's current size and clears the rest of the
// surface, as a capture crops or pads a target that changed size.
void draw(Surface& into, uint32_t content_width, uint32_t content_height, const std::array<uint8_t, 4>& bgra,
          const std::array<uint16_t, 4>& half) {
  std::fill(into.bytes.begin(), into.bytes.end(), 0);
  uint32_t width = std::min(into.width, content_width);
  uint32_t height = std::min(into.height, content_height);
  uint8_t pixel[8];
  switch (into.format) {
    case PixelFormat::Bgra8Unorm:
      std::memcpy(pixel, bgra.data(), 4);
      break;
    case PixelFormat::Rgb10A2Unorm: {
      auto ten = [](uint8_t c) { return static_cast<uint32_t>(c) * 1023 / 255; };
      uint32_t word = ten(bgra[2]) | ten(bgra[1]) << 10 | ten(bgra[0]) << 20 | (bgra[3] * 3u / 255u) << 30;
      std::memcpy(pixel, &word, 4);
      break;
    }
    case PixelFormat::Rgba16Float:
      std::memcpy(pixel, half.data(), 8);
      break;
  }
  uint32_t size = bytes_per_pixel(into.format);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) std::memcpy(into.row(y) + x * size, pixel, size);
  }
}

uint32_t side(int32_t low, int32_t high) { return high > low ? static_cast<uint32_t>(high - low) : 0; }

}  // namespace

class FakeCaptureBackend::Source : public FrameSource {
 public:
  Source(FakeCaptureBackend& backend, CaptureTarget target) : backend_(backend), target_(target) {
    std::lock_guard lock(backend_.mutex_);
    ++backend_.open_sources_;
  }
  ~Source() override {
    std::lock_guard lock(backend_.mutex_);
    --backend_.open_sources_;
    backend_.changed_.notify_all();
  }

  nimbra::Status prepare(PixelFormat, uint32_t, uint32_t) override {
    if (!backend_.prepare_error.empty()) return nimbra::make_error(backend_.prepare_error);
    return {};
  }

  FrameResult next_frame(Surface& into) override {
    std::unique_lock lock(backend_.mutex_);
    const auto* window = std::get_if<WindowTarget>(&target_);
    auto gone = [&] { return window && backend_.find(window->window) == nullptr; };
    ++backend_.waiting_sources_;
    backend_.changed_.notify_all();
    backend_.changed_.wait(lock,
                           [&] { return closed_ || gone() || backend_.failure_ || backend_.frames_to_emit_ > 0; });
    --backend_.waiting_sources_;
    if (closed_) return SourceClosed{};
    if (gone()) return TargetClosed{};
    if (backend_.failure_) {
      FrameFailed failed{*backend_.failure_};
      backend_.failure_.reset();
      return failed;
    }
    --backend_.frames_to_emit_;
    if (window) {
      const FakeWindow& shown = *backend_.find(window->window);
      if (shown.minimised) return TargetHidden{};
      draw(into, side(shown.rect.left, shown.rect.right), side(shown.rect.top, shown.rect.bottom), shown.bgra,
           shown.half);
    } else {
      const DisplayRect& rect = std::get<DisplayTarget>(target_).rect;
      draw(into, side(rect.left, rect.right), side(rect.top, rect.bottom), backend_.display_bgra, {});
    }
    return FrameCaptured{96};
  }

  void close() override {
    std::lock_guard lock(backend_.mutex_);
    closed_ = true;
    backend_.changed_.notify_all();
  }

 private:
  FakeCaptureBackend& backend_;
  CaptureTarget target_;
  bool closed_ = false;
};

void FakeCaptureBackend::emit_frames(int count) {
  std::lock_guard lock(mutex_);
  frames_to_emit_ += count;
  changed_.notify_all();
}

void FakeCaptureBackend::set_window_rect(WindowHandle window, DisplayRect rect) {
  std::lock_guard lock(mutex_);
  if (auto* found = find(window)) found->rect = rect;
}

void FakeCaptureBackend::set_window_minimised(WindowHandle window, bool minimised) {
  std::lock_guard lock(mutex_);
  if (auto* found = find(window)) found->minimised = minimised;
}

bool FakeCaptureBackend::is_window(WindowHandle window) {
  std::lock_guard lock(mutex_);
  return find(window) != nullptr;
}

void FakeCaptureBackend::fail_next_frame(const std::string& text) {
  std::lock_guard lock(mutex_);
  failure_ = text;
  changed_.notify_all();
}

void FakeCaptureBackend::close_window(WindowHandle window) {
  std::lock_guard lock(mutex_);
  std::erase_if(windows, [&](const auto& entry) { return entry.first == window; });
  changed_.notify_all();
}

bool FakeCaptureBackend::wait_idle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout,
                           [&] { return waiting_sources_ == open_sources_ && frames_to_emit_ == 0 && !failure_; });
}

bool FakeCaptureBackend::wait_streaming(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] {
    return open_sources_ > 0 && waiting_sources_ == open_sources_ && frames_to_emit_ == 0 && !failure_;
  });
}

std::vector<WindowHandle> FakeCaptureBackend::top_level_windows() {
  std::lock_guard lock(mutex_);
  std::vector<WindowHandle> handles;
  for (const auto& [handle, window] : windows) handles.push_back(handle);
  return handles;
}

bool FakeCaptureBackend::is_window_visible(WindowHandle window) {
  std::lock_guard lock(mutex_);
  auto* found = find(window);
  return found && found->visible;
}

std::optional<DisplayRect> FakeCaptureBackend::window_rect(WindowHandle window) {
  std::lock_guard lock(mutex_);
  auto* found = find(window);
  if (!found) return std::nullopt;
  return found->rect;
}

std::string FakeCaptureBackend::window_title(WindowHandle window) {
  std::lock_guard lock(mutex_);
  auto* found = find(window);
  return found ? nimbra::lossy_utf8(found->title) : std::string();
}

MonitorHandle FakeCaptureBackend::monitor_for_window(WindowHandle window) {
  std::lock_guard lock(mutex_);
  auto* found = find(window);
  return found ? found->monitor : 0;
}

nimbra::Expected<std::unique_ptr<FrameSource>> FakeCaptureBackend::open(const CaptureTarget& target, bool) {
  if (!open_error.empty()) return nimbra::make_error(open_error);
  if (auto* window = std::get_if<WindowTarget>(&target); window && !is_window(window->window)) {
    return nimbra::make_error("no such window");
  }
  return std::unique_ptr<FrameSource>(std::make_unique<Source>(*this, target));
}

FakeCaptureBackend::FakeWindow* FakeCaptureBackend::find(WindowHandle window) {
  for (auto& [handle, found] : windows) {
    if (handle == window) return &found;
  }
  return nullptr;
}

std::optional<DisplayColourInfo> FakeDisplayColour::colour_info(MonitorHandle monitor) {
  auto found = monitors.find(monitor);
  if (found == monitors.end()) return std::nullopt;
  return found->second;
}

}  // namespace corvane::screencap
