#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace nimbra {

// Which of the shell's plug-in commands the application's windows may call,
// and on which files and URLs. Pages of any other origin get none of them;
// the host's own commands are outside this set.
struct Capability {
  // Window label patterns; "*" stands for any text.
  std::vector<std::string> windows;
  // Granted commands, each "plugin:" + plug-in + "|" + command.
  std::set<std::string> commands;
  // Path patterns of the file commands, and of mkdir. "$APPCONFIG" stands for
  // the app config folder, "*" for any text within one path segment and "**"
  // for any number of segments.
  std::vector<std::string> fs_scope;
  std::vector<std::string> mkdir_scope;
  // URL patterns the opener may open; "*" stands for any text.
  std::vector<std::string> url_scope;

  bool allows(const std::string& window_label, const std::string& command) const;
};

// "*" matches any text; with `paths`, "*" stays within one segment and "**"
// crosses segments.
bool glob_match(std::string_view pattern, std::string_view text, bool paths = false);

// True when the path, resolved through ".." and links, matches one of the
// patterns with "$APPCONFIG" replaced by the resolved app config folder.
bool path_in_scope(const std::vector<std::string>& patterns, const std::filesystem::path& app_config,
                   const std::filesystem::path& path);

}  // namespace nimbra
