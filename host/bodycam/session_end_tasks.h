#pragma once

#include <nimbra/app.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "bodycam/room_client.h"
#include "screencap/capture_stream.h"

namespace corvane {

inline constexpr std::chrono::seconds kNoFramesDelay{5};
inline constexpr char kNoFramesText[] = "bodycam: no frames captured after 5s \xE2\x80\x94 stopping the capture";
inline constexpr char kNoFramesError[] = "capture-no-frames";

// Five seconds after the start, ends the session with "capture-no-frames"
// if it is still current and no frame has been handed on. Checks once.
void no_frames_watchdog(const nimbra::HostApp& app, std::shared_ptr<const std::atomic<std::uint64_t>> published,
                        std::uint64_t session_id);

// Ends the session when its room reports that it has been disconnected;
// other events are passed over. Ends when the room's events close.
void room_event_loop(const nimbra::HostApp& app, std::shared_ptr<RoomEvents> events, std::uint64_t session_id);

// Ends the session after its capture has ended.
void capture_end_task(const nimbra::HostApp& app, std::uint64_t session_id);

// The session's stream callback: the end of the capture starts
// capture_end_task once, however often it is reported; every other event
// goes to the frame handler.
screencap::StreamCallback session_stream_callback(const nimbra::HostApp& app, std::uint64_t session_id,
                                                  screencap::StreamCallback frame_handler);

}  // namespace corvane
