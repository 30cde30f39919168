#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace corvane {

enum class Links { Follow, Refuse };

// The whole content of a regular file of at most `largest` bytes; nothing
// when it cannot be opened, is no regular file, is larger, or cannot be read
// to its measured size. The file is opened without waiting, so a pipe or a
// device of that name cannot stall the caller. With Links::Refuse a link of
// that name is not followed but refused.
std::optional<std::string> read_regular_file(const std::filesystem::path& file, off_t largest, Links links);

}  // namespace corvane
