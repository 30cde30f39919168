#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "nimbra/result.h"

namespace nimbra {

// Replaces the whole file with `data`, so that a reader, or the next start
// after a kill or a power cut, finds either the old file or the new one and
// never a part: the bytes go to a temporary file in the same folder, are
// flushed to disk, and the temporary file is renamed over the old one. A
// symbolic link stays and its target is replaced; an existing file keeps its
// permissions.
Status write_file_atomically(const std::filesystem::path& file, std::string_view data);

// The whole content of a file, or nothing when it cannot be opened.
std::optional<std::string> read_whole_file(const std::filesystem::path& file);

// Says on the error output, once per file and run, that a file of an earlier
// run is left unused and why; the caller goes on as if it were missing.
void report_ignored_file(const std::filesystem::path& file, const std::string& why);

}  // namespace nimbra
