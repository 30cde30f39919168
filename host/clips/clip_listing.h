#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

#include "clips/clip_integrity.h"
#include "clips/clips_state.h"
#include "nimbra/asset_scope.h"
#include "nimbra/json.h"
#include "nimbra/result.h"

namespace corvane {

// Milliseconds since 1970 of a file time; 0 for times before 1970.
std::uint64_t unix_ms(const struct timespec& time);

// The videos directly in the folder as entries {name, path, size, mtimeMs,
// kind, meta, hasEdit, damaged}, newest first; equal times keep the listing's order.
// Only regular files count (links are not followed), and an unreadable
// folder lists as empty. With `walks`, a video's boxes are walked again only
// when it changed since that record last saw it.
nimbra::Json scan_clip_folder(const std::filesystem::path& folder, BoxWalks* walks = nullptr);

// Opens the folder as the library: checks it, lets pages load the files
// directly inside it (not those of subfolders) and answers its listing. A
// failure leaves the folder opened before in place.
nimbra::Expected<nimbra::Json> open_clip_folder(ClipsState& state, nimbra::AssetScope& scope,
                                                const std::string& folder);

// The listing of the open folder, or "no clips folder open".
nimbra::Expected<nimbra::Json> list_clips(ClipsState& state);

}  // namespace corvane
