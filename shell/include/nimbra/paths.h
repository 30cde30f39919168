#pragma once

#include <filesystem>
#include <string>

#include "nimbra/result.h"

namespace nimbra {

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, else ~/.config.
Expected<std::filesystem::path> user_config_dir();

// The application's own folder inside it, named by its identifier.
Expected<std::filesystem::path> app_folder(const std::string& identifier);

// A folder pages ask for by name: "AppConfig" and "AppData" (the app folder),
// "AppLocalData", "AppCache", "AppLog", "Home", "Temp", "Desktop",
// "Document", "Download", "Picture", "Video" and "Audio".
Expected<std::filesystem::path> named_directory(const std::string& name, const std::string& identifier);

}  // namespace nimbra
