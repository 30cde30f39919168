#include "nimbra/capability.h"

#include <system_error>

namespace nimbra {

bool glob_match(std::string_view pattern, std::string_view text, bool paths) {
  if (pattern.empty()) return text.empty();
  if (pattern.front() != '*') {
    return !text.empty() && pattern.front() == text.front() && glob_match(pattern.substr(1), text.substr(1), paths);
  }
  bool crosses = !paths || pattern.substr(0, 2) == "**";
  std::string_view rest = pattern.substr(pattern.substr(0, 2) == "**" ? 2 : 1);
  for (std::size_t taken = 0; taken <= text.size(); ++taken) {
    if (glob_match(rest, text.substr(taken), paths)) return true;
    if (taken < text.size() && !crosses && text[taken] == '/') return false;
  }
  return false;
}

bool Capability::allows(const std::string& window_label, const std::string& command) const {
  if (!commands.contains(command)) return false;
  for (const auto& pattern : windows) {
    if (glob_match(pattern, window_label)) return true;
  }
  return false;
}

bool path_in_scope(const std::vector<std::string>& patterns, const std::filesystem::path& app_config,
                   const std::filesystem::path& path) {
  std::error_code error;
  if (!path.is_absolute()) return false;
  auto resolved = std::filesystem::weakly_canonical(path, error);
  auto folder = std::filesystem::weakly_canonical(app_config, error);
  if (error) return false;
  const std::string placeholder = "$APPCONFIG";
  for (std::string pattern : patterns) {
    if (pattern.rfind(placeholder, 0) == 0) pattern.replace(0, placeholder.size(), folder.generic_string());
    if (glob_match(pattern, resolved.generic_string(), true)) return true;
  }
  return false;
}

}  // namespace nimbra
