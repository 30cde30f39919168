#include "bodycam/bodycam_frame_handler.h"

#include <iostream>
#include <string>
#include <utility>

#include "app/error_reports.h"
#include "bodycam/fit_within.h"
#include "recording/recorder_intake.h"
#include "recording/recording_session.h"

namespace corvane {

namespace {

constexpr std::chrono::seconds kSummaryPeriod{5};

void report(unsigned level, const std::string& text) {
  std::cerr << text << std::endl;
  diag_log(level, text);
}

// Only the first of the four format messages of a session is written.
void report_format_once(BodycamFrameHandler& handler, unsigned level, const std::string& text) {
  if (handler.format_logged) return;
  handler.format_logged = true;
  report(level, text);
}

std::string size_text(std::uint32_t width, std::uint32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

void publish(BodycamFrameHandler& handler, std::optional<I420Frame> frame) {
  if (!frame) {
    ++handler.dropped;
    return;
  }
  handler.source->capture_frame(std::move(*frame));
  ++*handler.published;
}

void publish_bgra(BodycamFrameHandler& handler, const screencap::Bgra8Bitmap& bitmap, bool recording) {
  std::uint32_t width = bitmap.width;
  std::uint32_t height = bitmap.height;
  report_format_once(handler, kDiagInfo, "bodycam: capture delivered BGRA " + size_text(width, height));
  if (recording) recorder_push_frame(*handler.recorder, bitmap.data, width, height);
  // A picture under 2 × 2 has no even size to publish; fitting would
  // enlarge it to 2 × 2 rather than lose it.
  if (width < 2 || height < 2) return publish(handler, std::nullopt);
  FittedSize fitted = fit_within(width, height, handler.bound_width, handler.bound_height);
  if (fitted == FittedSize{even_side(width), even_side(height)}) {
    return publish(handler, bgra_to_i420_frame(bitmap.data, width, height));
  }
  auto scaled = scale_bgra(bitmap.data, width, height, fitted.width, fitted.height);
  if (!scaled) return publish(handler, std::nullopt);
  publish(handler, bgra_to_i420_frame(*scaled, fitted.width, fitted.height));
}

void publish_ycbcr(BodycamFrameHandler& handler, const screencap::YCbCrPlanes& planes) {
  report_format_once(handler, kDiagInfo,
                     "bodycam: capture delivered YCbCr " + size_text(planes.width, planes.height) +
                         " (requested BGRA); publishing via NV12->I420");
  publish(handler, ycbcr_to_i420_frame(planes));
}

void drop_unsupported(BodycamFrameHandler& handler) {
  ++handler.dropped;
  report_format_once(handler, kDiagWarning,
                     "bodycam: capture delivered an unsupported pixel format (10-bit/HDR?); dropping frames");
}

void write_summary_when_due(BodycamFrameHandler& handler, std::chrono::steady_clock::time_point now) {
  if (std::chrono::duration_cast<std::chrono::seconds>(now - handler.last_summary) < kSummaryPeriod) return;
  // The capture library here sends no idle notices, so the idle count is
  // always 0; the line keeps its place for those who read the logs of both
  // platforms.
  std::cerr << "bodycam: received " << handler.received << " / published " << handler.published->load() << " / dropped "
            << handler.dropped << " / idle 0" << std::endl;
  handler.last_summary = now;
}

// Kept frames fill slots one interval apart, from the session's first frame
// on. A capture running at the session's own rate delivers its frames a little
// early or late: measured from the last kept frame, each early one was dropped,
// about a third of them; against the slots a late frame leaves the next one its
// place. A frame an eighth of an interval early still fills its slot; a faster
// capture still keeps one frame per slot; after a pause of more than an
// interval the slots start again from the frame that ends it.
bool take_slot(BodycamFrameHandler& handler, std::chrono::steady_clock::time_point now) {
  auto& slot = handler.next_slot;
  if (slot && now < *slot - handler.interval / 8) return false;
  bool restart = !slot || now - *slot > handler.interval;
  slot = (restart ? now : *slot) + handler.interval;
  return true;
}

void handle_video_frame(BodycamFrameHandler& handler, const screencap::CaptureFrame& frame) {
  ++handler.received;
  // Pacing comes before any pixel work: a skipped frame costs a clock read.
  auto now = handler.now();
  if (!take_slot(handler, now)) return;
  bool recording = handler.recorder && recorder_active(*handler.recorder);

  if (!handler.source) {
    if (recording) {
      auto bitmap = screencap::get_bitmap(frame);
      auto* bgra = bitmap ? std::get_if<screencap::Bgra8Bitmap>(&bitmap.value()) : nullptr;
      if (bgra) recorder_push_frame(*handler.recorder, bgra->data, bgra->width, bgra->height);
    }
    ++*handler.published;
    return;
  }
  // There is no video processor to scale on the GPU here: every frame takes
  // the CPU path, where the GPU path falls back for good after its first
  // failure.
  publish_bitmap(handler, screencap::get_bitmap(frame), recording);
  write_summary_when_due(handler, now);
}

void handle_stream_error(BodycamFrameHandler& handler, const screencap::StreamError& error) {
  if (handler.error_logged) return;
  handler.error_logged = true;
  report(kDiagError, "bodycam: capture stream error: " + error.text);
}

}  // namespace

BodycamFrameHandler::BodycamFrameHandler(const FrameHandlerContext& context, std::shared_ptr<RecordingState> recorder,
                                         MonotonicClock now)
    : now(std::move(now)),
      interval(context.interval),
      recorder(std::move(recorder)),
      published(context.published),
      source(context.source),
      bound_width(context.bound_width),
      bound_height(context.bound_height) {
  last_summary = this->now();
}

void publish_bitmap(BodycamFrameHandler& handler, nimbra::Expected<screencap::FrameBitmap> bitmap, bool recording) {
  if (!bitmap) {
    ++handler.dropped;
    report_format_once(handler, kDiagError, "bodycam: get_bitmap failed: " + bitmap.error());
    return;
  }
  std::visit(
      [&](const auto& picture) {
        using Picture = std::decay_t<decltype(picture)>;
        if constexpr (std::is_same_v<Picture, screencap::Bgra8Bitmap>) {
          publish_bgra(handler, picture, recording);
        } else if constexpr (std::is_base_of_v<screencap::YCbCrPlanes, Picture>) {
          // YCbCr pictures never go to the recorder, which takes BGRA only.
          publish_ycbcr(handler, picture);
        } else {
          drop_unsupported(handler);
        }
      },
      bitmap.value());
}

void handle_capture_event(BodycamFrameHandler& handler, screencap::StreamEvent event) {
  if (auto* video = std::get_if<screencap::VideoEvent>(&event)) return handle_video_frame(handler, video->frame);
  if (auto* error = std::get_if<screencap::ErrEvent>(&event)) handle_stream_error(handler, error->error);
}

FrameHandlerFactory bodycam_frame_handlers(MonotonicClock now) {
  return [now = std::move(now)](FrameHandlerContext context) -> screencap::StreamCallback {
    auto recorder = context.app.states().try_get<RecordingState>();
    auto handler = std::make_shared<BodycamFrameHandler>(context, std::move(recorder), now);
    return [handler](screencap::StreamEvent event) { handle_capture_event(*handler, std::move(event)); };
  };
}

}  // namespace corvane
