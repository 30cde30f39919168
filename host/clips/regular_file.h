#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <functional>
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

// The call that writes bytes into a file; tests give one that fails.
using WriteCall = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// Writes all `size` bytes at the file's position, again after interruptions
// and short writes. False with errno set when a write fails; a write that
// takes nothing counts as a full disk.
bool write_all(int fd, const void* data, std::size_t size, const WriteCall& write_call = ::write);

}  // namespace corvane
