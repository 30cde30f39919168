#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "nimbra/result.h"

namespace corvane {

// Sidecars are a few hundred bytes to a few kilobytes; a larger one is none
// of the program's, and reading it whole would let one file hold up the
// listing or the editor.
inline constexpr std::uint64_t kLargestSidecar = 1 << 20;

// The text of the sidecar `name` ("meta.json", "edit.json") beside the
// video, when it is a regular file of at most 1 MiB. A link is refused, not
// followed: it could lead out of the folder.
nimbra::Expected<std::string> read_sidecar_text(const std::filesystem::path& video, const std::string& name);

}  // namespace corvane
