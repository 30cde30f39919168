#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "nimbra/assets.h"
#include "nimbra/capability.h"
#include "nimbra/json.h"
#include "nimbra/window.h"

namespace nimbra {

// A window and tray icon: 8-bit RGBA pixels, row by row.
struct Icon {
  int width = 0;
  int height = 0;
  Bytes rgba;
};

// The application's built-in configuration: its record, the windows created
// at start, and the configuration of plug-ins keyed by plug-in name.
struct Context {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowOptions> windows;
  Json plugin_config = Json::object();
  // Settings every page receives when it is created, before its own scripts
  // run: the page reads them as `__NIMBRA_INTERNALS__.metadata.pageConfig`.
  Json page_config = Json::object();
  // The files of the app origin, and the security policy put into every
  // page served from them with the hashes of the scripts the shell injects.
  std::shared_ptr<const AssetProvider> assets;
  std::string content_security_policy;
  std::vector<std::string> csp_script_hashes;
  Icon icon;
  // The shell's plug-in commands the windows may call; none when empty.
  Capability capability;
  // How long a closing window whose page holds its close waits for that page
  // to say it is done (it leaves its rooms) before it goes anyway.
  std::chrono::milliseconds close_hold_bound{1500};
};

// The origin of pages served by the app protocol.
inline constexpr const char* kAppOrigin = "app://localhost";

}  // namespace nimbra
