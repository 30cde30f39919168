#pragma once

#include <nimbra/app.h>
#include <nimbra/json.h>
#include <nimbra/result.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bodycam/bodycam_state.h"
#include "bodycam/room_client.h"
#include "screencap/capture_stream.h"

namespace corvane {

inline constexpr char kBodycamStateEvent[] = "bodycam-native-state";

// What the state holds while a capture runs.
struct BodycamSession {
  std::unique_ptr<screencap::CaptureStream> stream;
  std::uint64_t id = 0;
  // None when the session only records.
  std::shared_ptr<Room> room;
};

// The arguments of a start; without a url or a token the session only
// records.
struct BodycamStart {
  std::string source_id;
  std::optional<std::string> url;
  std::optional<std::string> token;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t fps = 0;
  std::uint64_t max_bitrate = 0;
};

// The largest picture a session publishes: each side capped on its own.
struct BoundSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const BoundSize&) const = default;
};
BoundSize bound_size(std::uint32_t width, std::uint32_t height);
// 0 counts as 1; at most 30.
std::uint32_t bounded_fps(std::uint32_t fps);

// Stops any running session, then captures the source for the room (or the
// recorder alone) and makes it the current session.
nimbra::Status start_bodycam_session(const nimbra::HostApp& app, BodycamState& state, const BodycamStart& start);

// Takes out and stops the running session, if any; emits nothing. Answers
// whether there was one.
bool teardown_session(BodycamState& state);

// Stops the capture, then leaves the room and waits until it is closed.
void stop_session(std::shared_ptr<BodycamSession> session);

// The session when it is the current one, taken out of the state in the same
// step, so that no newer session can be taken in its place.
std::shared_ptr<BodycamSession> take_session_if_current(BodycamState& state, std::uint64_t session_id);

// Ends the session and tells the pages, when it is still the current one.
void end_session_if_current(const nimbra::HostApp& app, std::uint64_t session_id,
                            const std::optional<std::string>& error);

nimbra::Json bodycam_state_payload(bool sharing, const std::optional<std::string>& error);
// Delivery failures are ignored.
void emit_bodycam_state(const nimbra::HostApp& app, bool sharing, const std::optional<std::string>& error);

}  // namespace corvane
