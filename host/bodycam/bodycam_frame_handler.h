#pragma once

#include <nimbra/result.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "bodycam/bodycam_services.h"
#include "bodycam/room_client.h"
#include "recording/recording_state.h"
#include "screencap/bitmap.h"
#include "screencap/capture_stream.h"

namespace corvane {

using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

// What one session's frame handler keeps. The capture stream calls it on its
// own thread, one event at a time, so only `published` is shared (with the
// no-frames watchdog).
struct BodycamFrameHandler {
  BodycamFrameHandler(const FrameHandlerContext& context, std::shared_ptr<RecordingState> recorder, MonotonicClock now);

  MonotonicClock now;
  std::chrono::nanoseconds interval;
  // The slot the next kept frame fills; none before the session's first
  // frame, which is kept at once.
  std::optional<std::chrono::steady_clock::time_point> next_slot;
  std::chrono::steady_clock::time_point last_summary;
  // None when the application has no recorder.
  std::shared_ptr<RecordingState> recorder;
  std::shared_ptr<std::atomic<std::uint64_t>> published;
  // None when the session only records.
  std::shared_ptr<VideoSource> source;
  std::uint32_t bound_width = 0;
  std::uint32_t bound_height = 0;
  // Video frames seen, and kept frames that could not be published.
  std::uint64_t received = 0;
  std::uint64_t dropped = 0;
  bool error_logged = false;
  // One of the four format messages has been written.
  bool format_logged = false;
};

// Paces a video frame to the session's rate, hands the kept ones to the
// recorder while it records, and publishes them fitted to the bound size;
// writes the first stream error once. The session's stream callback deals
// with the end of the capture, so an end event does nothing here.
void handle_capture_event(BodycamFrameHandler& handler, screencap::StreamEvent event);

// Publishes one kept frame from its picture (or the error of reading it):
// BGRA fitted to the bound size, YCbCr copied as it is, anything else
// dropped. Recording, the full-size BGRA picture also goes to the recorder.
void publish_bitmap(BodycamFrameHandler& handler, nimbra::Expected<screencap::FrameBitmap> bitmap, bool recording);

// The program's frame handlers, pacing by `now`; each takes the recorder
// from the application's managed states.
FrameHandlerFactory bodycam_frame_handlers(MonotonicClock now = std::chrono::steady_clock::now);

}  // namespace corvane
