#pragma once

#include <filesystem>
#include <mutex>
#include <optional>

namespace corvane {

// The clip library's state: the folder opened as the library, unset until
// the front end opens one.
struct ClipsState {
  std::mutex mutex;
  std::optional<std::filesystem::path> folder;
};

}  // namespace corvane
