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

}  // namespace nimbra
