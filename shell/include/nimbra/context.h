#pragma once

#include <string>
#include <vector>

#include "nimbra/json.h"
#include "nimbra/window.h"

namespace nimbra {

// The application's built-in configuration: its record, the windows created
// at start, and the configuration of plug-ins keyed by plug-in name.
struct Context {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowOptions> windows;
  Json plugin_config = Json::object();
};

// The origin of pages served by the app protocol.
inline constexpr const char* kAppOrigin = "app://localhost";

}  // namespace nimbra
