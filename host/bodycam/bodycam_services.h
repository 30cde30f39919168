#pragma once

#include <nimbra/app.h>
#include <nimbra/result.h>
#include <nimbra/task_runtime.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/delayed_run.h"
#include "bodycam/room_client.h"
#include "screencap/capture_access.h"
#include "screencap/capture_backend.h"
#include "screencap/capture_stream.h"
#include "screencap/hdr.h"

namespace corvane {

// What a session's frame handler is built from.
struct FrameHandlerContext {
  nimbra::HostApp app;
  std::uint64_t session_id = 0;
  // Frames handed on; the no-frames watchdog reads it.
  std::shared_ptr<std::atomic<std::uint64_t>> published;
  // None when the session only records.
  std::shared_ptr<VideoSource> source;
  std::uint32_t bound_width = 0;
  std::uint32_t bound_height = 0;
  // The time between two frames at the session's frame rate.
  std::chrono::nanoseconds interval{0};
};

// Builds the callback that receives a session's frames and stream errors;
// the session handles the end of the capture itself.
using FrameHandlerFactory = std::function<screencap::StreamCallback(FrameHandlerContext)>;

// The system services a bodycam session runs on.
struct BodycamServices {
  // The windowing system, opened on first use; its error text when it cannot
  // be.
  std::function<nimbra::Expected<screencap::CaptureBackend*>()> capture_backend;
  screencap::DisplayColourProvider& colour;
  screencap::CaptureCapabilities& capabilities;
  RoomClient& rooms;
  FrameHandlerFactory frame_handlers;
  DelayedRun after;
};

// The program's: X11 capture, the program's room client (only "memory:"
// urls connect) and the bodycam frame handler.
std::shared_ptr<const BodycamServices> program_bodycam_services();

}  // namespace corvane
