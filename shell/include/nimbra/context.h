#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nimbra/assets.h"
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
  // The files of the app origin, and the security policy put into every
  // page served from them.
  std::shared_ptr<const AssetProvider> assets;
  std::string content_security_policy;
};

// The origin of pages served by the app protocol.
inline constexpr const char* kAppOrigin = "app://localhost";

}  // namespace nimbra
