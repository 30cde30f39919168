#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "clips/clips_state.h"
#include "nimbra/command.h"
#include "nimbra/result.h"

namespace corvane {

// The most one read answers, whatever it asks for: callers read larger files
// in chunks.
constexpr std::uint64_t kLargestClipRead = 33'554'432;

// The size of a clip or picked file (links followed). File errors answer the
// system's text alone.
nimbra::Expected<std::uint64_t> clip_size(ClipsState& state, const std::string& path_or_token);

// Up to `len` bytes (never more than kLargestClipRead) of a clip or picked
// file from byte `offset` on. A range that runs past the end gives the bytes
// up to it, an offset at or past the end none.
nimbra::Expected<nimbra::Bytes> read_clip_bytes(ClipsState& state, const std::string& path_or_token,
                                                std::uint64_t offset, std::uint64_t len);

}  // namespace corvane
