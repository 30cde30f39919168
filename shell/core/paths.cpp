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

namespace {

Expected<std::filesystem::path> home_dir() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && std::filesystem::path(home).is_absolute()) return std::filesystem::path(home);
  return make_error("no home folder: HOME is not an absolute path");
}

// $variable when it is absolute, else the home folder joined with `fallback`.
Expected<std::filesystem::path> xdg_dir(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value != nullptr && std::filesystem::path(value).is_absolute()) return std::filesystem::path(value);
  auto home = home_dir();
  if (!home) return home;
  return *home / fallback;
}

}  // namespace

Expected<std::filesystem::path> named_directory(const std::string& name, const std::string& identifier) {
  auto inside = [&identifier](Expected<std::filesystem::path> base) -> Expected<std::filesystem::path> {
    if (!base) return base;
    return *base / identifier;
  };
  if (name == "AppConfig" || name == "AppData") return app_folder(identifier);
  if (name == "AppLocalData") return inside(xdg_dir("XDG_DATA_HOME", ".local/share"));
  if (name == "AppCache") return inside(xdg_dir("XDG_CACHE_HOME", ".cache"));
  if (name == "AppLog") return inside(xdg_dir("XDG_STATE_HOME", ".local/state"));
  if (name == "Home") return home_dir();
  if (name == "Temp") return std::filesystem::temp_directory_path();
  static const std::pair<const char*, const char*> kUserDirs[] = {
      {"Desktop", "Desktop"},  {"Document", "Documents"}, {"Download", "Downloads"},
      {"Picture", "Pictures"}, {"Video", "Videos"},       {"Audio", "Music"},
  };
  for (const auto& [known, folder] : kUserDirs) {
    if (name == known) {
      auto home = home_dir();
      if (!home) return home;
      return *home / folder;
    }
  }
  return make_error("unknown directory " + name);
}

Expected<std::filesystem::path> app_folder(const std::string& identifier) {
  auto base = user_config_dir();
  if (!base) return base;
  return *base / identifier;
}

}  // namespace nimbra
