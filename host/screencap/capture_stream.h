#pragma once

#include <nimbra/result.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

#include "screencap/capture_access.h"
#include "screencap/capture_backend.h"
#include "screencap/hdr.h"
#include "screencap/surface.h"

namespace corvane::screencap {

// The formats a caller may ask for; any other value is refused at start.
enum class CapturePixelFormat : int { Bgra8 = 0, Rgba10 = 1 };

struct CaptureConfig {
  CaptureTarget target;
  bool borderless = false;
  bool hdr_conversion = true;
  // The frame pool's size in pixels: every frame has it, whatever the
  // target's size later.
  double width = 0;
  double height = 0;
  uint32_t buffer_count = 3;
  bool show_cursor = true;
  CapturePixelFormat pixel_format = CapturePixelFormat::Bgra8;
};

// One captured frame. Holding it keeps its pool buffer out of the pool, so
// readers release it before they return from the callback.
struct CaptureFrame {
  std::shared_ptr<const Surface> surface;
  // The pool size, not the target's current size.
  uint32_t width = 0;
  uint32_t height = 0;
  // 0 for the stream's first frame.
  uint64_t frame_id = 0;
  // Bgra8Unorm whenever a converted picture is attached.
  PixelFormat pixel_format = PixelFormat::Bgra8Unorm;
  uint32_t dpi = 0;
  std::chrono::nanoseconds elapsed{0};
  // The HDR-converted picture; when present it replaces `surface` for readers.
  std::shared_ptr<const Surface> converted;
};

struct StreamError {
  std::string text;
  // "Other" with the text in parentheses and quotes.
  std::string debug_text() const;
};

struct VideoEvent {
  CaptureFrame frame;
};
struct EndEvent {};
struct ErrEvent {
  StreamError error;
};
// The captured window was minimised, so no frames come until it is back; or
// it came back, just before its first frame again. Told once per change.
struct HiddenEvent {
  bool hidden = false;
};
using StreamEvent = std::variant<VideoEvent, EndEvent, ErrEvent, HiddenEvent>;

struct StreamStartError {
  enum class Kind { Other, UnsupportedPixelFormat, UnauthorizedFeature };
  Kind kind = Kind::Other;
  std::string text;
  // The kind's name, then for Other and UnauthorizedFeature the text in
  // double quotes inside parentheses.
  std::string debug_text() const;
};

using StreamCallback = std::function<void(StreamEvent)>;

struct CaptureShared;

// A running capture: one thread of its own delivering events, one at a time,
// to the callback. Destroying it stops the stream first.
class CaptureStream {
 public:
  CaptureStream(std::shared_ptr<CaptureShared> shared, std::thread thread);
  ~CaptureStream();
  CaptureStream(const CaptureStream&) = delete;
  CaptureStream& operator=(const CaptureStream&) = delete;

  // Delivers End if the stream has not ended yet, then closes the capture.
  nimbra::Status stop();

 private:
  std::shared_ptr<CaptureShared> shared_;
  std::thread thread_;
};

// The services a stream starts from: the windowing system and its displays'
// colour state.
struct CaptureServices {
  CaptureBackend& backend;
  DisplayColourProvider& colour;
};

// Blocks until the capture thread has started the capture or failed. The
// callback runs on that thread; it must not stop its own stream.
std::variant<std::unique_ptr<CaptureStream>, StreamStartError> start_capture_stream(CaptureServices services,
                                                                                    CaptureConfig config,
                                                                                    bool borderless_supported,
                                                                                    StreamCallback callback);

}  // namespace corvane::screencap
