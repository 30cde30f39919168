#pragma once

#include <cstdint>
#include <span>

#include "recording/recording_state.h"

namespace corvane {

// The size a width × height picture is recorded at: the height capped at
// `target_height` (0: no cap) with the width scaled alike, each side at
// least 2 and rounded down to even.
struct RecordedSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const RecordedSize&) const = default;
};
RecordedSize recorded_size(std::uint32_t width, std::uint32_t height, std::uint32_t target_height);

// Hands one BGRA picture (rows of width × 4 bytes, top first) to the running
// recorder at its recorded size, called by the bodycam frame handler on the
// capture thread, stamped with the time it is handed over. It never waits for the recorder: a picture that finds the
// channel full, or the recorder ended, is dropped and counted. A picture
// shorter than its size says, or one that cannot be scaled, is dropped
// without counting; without a session nothing happens.
void recorder_push_frame(RecordingState& state, std::span<const std::uint8_t> bgra, std::uint32_t width,
                         std::uint32_t height);

}  // namespace corvane
