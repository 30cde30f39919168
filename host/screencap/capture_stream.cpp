#include "screencap/capture_stream.h"

#include <cmath>
#include <future>
#include <optional>

namespace corvane::screencap {

struct CaptureShared {
  std::mutex callback_mutex;
  StreamCallback callback;
  std::atomic<uint64_t> frame_counter{0};
  std::atomic<bool> closed{false};
  // Set once the capture has started; its close() wakes the capture thread.
  std::unique_ptr<FrameSource> source;

  // The closed target and an explicit stop share this, so End is delivered
  // once whichever comes first, and never before a frame still in delivery.
  void end() {
    if (closed.exchange(true)) return;
    std::lock_guard lock(callback_mutex);
    callback(EndEvent{});
  }
};

namespace {

// Rust-style quoting, the form command errors have always carried.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

StreamStartError other(std::string text) { return {StreamStartError::Kind::Other, std::move(text)}; }

// Adds 0.1 against values just below a whole number and saturates like an
// unsigned 64-bit conversion; the low 32 bits are the signed pool side.
int32_t pool_side(double value) {
  double rounded = std::trunc(value + 0.1);
  uint64_t wide = 0;
  if (rounded >= 18446744073709551615.0) {
    wide = UINT64_MAX;
  } else if (rounded > 0) {
    wide = static_cast<uint64_t>(rounded);
  }
  return static_cast<int32_t>(static_cast<uint32_t>(wide));
}

// The largest texture side a Direct3D 11 device accepts; larger pools would
// also ask for gigabytes of memory here.
constexpr int32_t kMaxPoolSide = 16384;

struct StartedCapture {
  std::unique_ptr<FrameSource> source;
  std::optional<HdrConverter> converter;
  PixelFormat format = PixelFormat::Bgra8Unorm;
  uint32_t width = 0;
  uint32_t height = 0;
};

std::variant<StartedCapture, StreamStartError> start_capture(CaptureServices services, const CaptureConfig& config,
                                                             bool borderless_supported) {
  if (config.borderless && !borderless_supported) {
    return StreamStartError{StreamStartError::Kind::UnauthorizedFeature, "Borderless Capture"};
  }
  StartedCapture capture;
  switch (config.pixel_format) {
    case CapturePixelFormat::Bgra8:
      capture.format = PixelFormat::Bgra8Unorm;
      break;
    case CapturePixelFormat::Rgba10:
      capture.format = PixelFormat::Rgb10A2Unorm;
      break;
    default:
      return StreamStartError{StreamStartError::Kind::UnsupportedPixelFormat, {}};
  }
  // The HDR decision is taken once, for the monitor the target is on now.
  const auto* window = std::get_if<WindowTarget>(&config.target);
  MonitorHandle monitor =
      window ? services.backend.monitor_for_window(window->window) : std::get<DisplayTarget>(config.target).monitor;

  auto source = services.backend.open(config.target, config.show_cursor);
  if (!source) {
    if (!window) return other("Failed to create graphics capture item from HMONITOR");
    return other("Failed to create graphics capture item from HWND: " + source.error());
  }
  capture.source = std::move(source.value());

  if (capture.format == PixelFormat::Bgra8Unorm && config.hdr_conversion) {
    SdrWhiteLevel white = sdr_white_level(services.colour, monitor);
    if (white.advanced_colour && white.nits > 81.0f) {
      capture.converter.emplace(white.nits);
      capture.format = PixelFormat::Rgba16Float;
    }
  }

  int32_t width = pool_side(config.width);
  int32_t height = pool_side(config.height);
  if (width <= 0 || height <= 0 || width > kMaxPoolSide || height > kMaxPoolSide || config.buffer_count == 0) {
    return other("Failed to create Direct3D11CaptureFramePool: invalid pool of " + std::to_string(config.buffer_count) +
                 " frames of " + std::to_string(width) + "x" + std::to_string(height));
  }
  capture.width = static_cast<uint32_t>(width);
  capture.height = static_cast<uint32_t>(height);
  if (auto prepared = capture.source->prepare(capture.format, capture.width, capture.height); !prepared) {
    return other("Failed to create Direct3D11CaptureFramePool: " + prepared.error());
  }
  return capture;
}

// Frames go out one at a time. A buffer is free again once the reader has
// released its frame; with none free the frame is captured and dropped. A
// window minimised and restored is told at each change.
void deliver_frames(CaptureShared& shared, StartedCapture& capture, uint32_t buffer_count) {
  std::vector<std::shared_ptr<Surface>> pool;
  for (uint32_t i = 0; i < buffer_count; ++i) {
    pool.push_back(std::make_shared<Surface>(make_surface(capture.width, capture.height, capture.format)));
  }
  std::optional<Surface> dropped;
  std::optional<std::chrono::steady_clock::time_point> first_frame;
  bool hidden = false;
  while (!shared.closed) {
    std::shared_ptr<Surface> buffer;
    for (auto& candidate : pool) {
      if (candidate.use_count() == 1) buffer = candidate;
    }
    if (!buffer && !dropped) dropped = make_surface(capture.width, capture.height, capture.format);
    FrameResult result = shared.source->next_frame(buffer ? *buffer : *dropped);

    if (std::holds_alternative<SourceClosed>(result)) return;
    if (std::holds_alternative<TargetClosed>(result)) {
      shared.end();
      return;
    }
    std::lock_guard lock(shared.callback_mutex);
    if (shared.closed) return;
    if (auto* failed = std::get_if<FrameFailed>(&result)) {
      shared.callback(ErrEvent{{"Failed to capture frame: " + failed->text}});
      continue;
    }
    bool hidden_now = std::holds_alternative<TargetHidden>(result);
    if (hidden_now != hidden) {
      hidden = hidden_now;
      shared.callback(HiddenEvent{hidden});
    }
    if (hidden) continue;
    if (!buffer) continue;
    auto now = std::chrono::steady_clock::now();
    if (!first_frame) first_frame = now;
    CaptureFrame frame;
    frame.width = capture.width;
    frame.height = capture.height;
    frame.frame_id = shared.frame_counter++;
    frame.dpi = std::get<FrameCaptured>(result).dpi;
    frame.elapsed = now - *first_frame;
    if (capture.converter) frame.converted = capture.converter->convert(*buffer);
    frame.pixel_format = frame.converted ? PixelFormat::Bgra8Unorm : capture.format;
    frame.surface = std::move(buffer);
    shared.callback(VideoEvent{std::move(frame)});
  }
}

}  // namespace

std::string StreamError::debug_text() const { return "Other(" + quoted(text) + ")"; }

std::string StreamStartError::debug_text() const {
  switch (kind) {
    case Kind::UnsupportedPixelFormat:
      return "UnsupportedPixelFormat";
    case Kind::UnauthorizedFeature:
      return "UnauthorizedFeature(" + quoted(text) + ")";
    case Kind::Other:
      break;
  }
  return "Other(" + quoted(text) + ")";
}

CaptureStream::CaptureStream(std::shared_ptr<CaptureShared> shared, std::thread thread)
    : shared_(std::move(shared)), thread_(std::move(thread)) {}

CaptureStream::~CaptureStream() {
  stop();
  thread_.join();
}

nimbra::Status CaptureStream::stop() {
  shared_->end();
  shared_->source->close();
  return nimbra::Status::success();
}

std::variant<std::unique_ptr<CaptureStream>, StreamStartError> start_capture_stream(CaptureServices services,
                                                                                    CaptureConfig config,
                                                                                    bool borderless_supported,
                                                                                    StreamCallback callback) {
  auto shared = std::make_shared<CaptureShared>();
  shared->callback = std::move(callback);
  std::promise<std::optional<StreamStartError>> started;
  auto start_result = started.get_future();
  std::thread thread;
  try {
    thread = std::thread(
        [services, config = std::move(config), borderless_supported, shared, started = std::move(started)]() mutable {
          auto capture = start_capture(services, config, borderless_supported);
          if (auto* error = std::get_if<StreamStartError>(&capture)) {
            started.set_value(std::move(*error));
            return;
          }
          // The source moves into the shared state, so that a stop from another
          // thread can always reach it.
          auto& running = std::get<StartedCapture>(capture);
          shared->source = std::move(running.source);
          started.set_value(std::nullopt);
          deliver_frames(*shared, running, config.buffer_count);
        });
  } catch (const std::system_error&) {
    // The thread could not be spawned: the start channel closes unanswered.
  }
  std::optional<StreamStartError> error;
  try {
    error = start_result.get();
  } catch (const std::future_error&) {
    if (thread.joinable()) thread.join();
    return other("Failed to receive stream thread start: receiving on a closed channel");
  }
  if (error) {
    thread.join();
    return std::move(*error);
  }
  return std::make_unique<CaptureStream>(std::move(shared), std::move(thread));
}

}  // namespace corvane::screencap
