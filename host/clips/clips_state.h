#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace corvane {

// The clip library's state. Each member has its own mutex, held only for a
// copy, lookup or update, so that no command ever holds two of them.
struct ClipsState {
  // The folder opened as the library, in canonical form; unset until the
  // first folder opens successfully.
  std::mutex folder_mutex;
  std::optional<std::filesystem::path> folder;

  // Files the user picked in a dialog, by the token the page was given for
  // them ("video:" or "import:" and a number), with the path the dialog
  // returned.
  std::mutex picked_mutex;
  std::map<std::string, std::filesystem::path> picked;
};

}  // namespace corvane
