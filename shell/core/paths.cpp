#include "nimbra/paths.h"

#include <cstdlib>

namespace nimbra {

Expected<std::filesystem::path> user_config_dir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg);
  const char* home = std::getenv("HOME");
  if (home != nullptr && std::filesystem::path(home).is_absolute()) {
    return std::filesystem::path(home) / ".config";
  }
  return make_error("no home folder: neither XDG_CONFIG_HOME nor HOME is an absolute path");
}

Expected<std::filesystem::path> app_folder(const std::string& identifier) {
  auto base = user_config_dir();
  if (!base) return base;
  return *base / identifier;
}

}  // namespace nimbra
