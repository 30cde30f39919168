#include "app_config.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>

#include "app_capability.h"
#include "asset_table.h"
#include "reports/report_options.h"
#include "security_policy.h"
#include "update_key.h"

namespace corvane {

namespace {

constexpr const char* kDefaultServiceOrigin = "https://api.corvane.app";
constexpr const char* kDefaultTilesOrigin = "https://tiles.corvane.app";
constexpr const char* kDefaultVehiclePicturesOrigin = "https://vehicles.corvane.app";

std::string setting(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? value : fallback;
}

}  // namespace

std::string service_origin() { return setting("CORVANE_SERVICE_ORIGIN", kDefaultServiceOrigin); }

std::string tiles_origin() { return setting("CORVANE_TILES_ORIGIN", kDefaultTilesOrigin); }

std::string vehicle_pictures_origin() {
  return setting("CORVANE_VEHICLE_PICTURES_ORIGIN", kDefaultVehiclePicturesOrigin);
}

nimbra::Json page_config() {
  // The secret half of a DSN, if one was given, is dropped here as it is for
  // the host's own reports.
  std::optional<Dsn> dsn = report_settings_from_environment(kVersion).options.dsn;
  return {{"errorReportDsn", dsn ? dsn->text() : ""},
          {"serviceOrigin", service_origin()},
          {"tilesOrigin", tiles_origin()},
          {"vehiclePicturesOrigin", vehicle_pictures_origin()}};
}

nimbra::WindowOptions main_window_record() {
  nimbra::WindowOptions main;
  main.label = "main";
  main.url = "index.html";
  main.title = kProductName;
  main.width = 1350;
  main.height = 800;
  main.decorations = false;
  main.visible = true;
  main.focus = true;
  main.resizable = true;
  main.shadow = true;
  return main;
}

nimbra::Icon app_icon() {
  // A blue disc with a white ring open to the right: a radio wave.
  constexpr int kSize = 32;
  nimbra::Icon icon{kSize, kSize, nimbra::Bytes(kSize * kSize * 4, 0)};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      double dx = x + 0.5 - kSize / 2.0;
      double dy = y + 0.5 - kSize / 2.0;
      double radius = std::hypot(dx, dy);
      bool gap = std::abs(std::atan2(dy, dx)) < std::numbers::pi / 4;
      std::uint8_t* pixel = &icon.rgba[(y * kSize + x) * 4];
      if (radius >= 15.5) continue;
      bool ring = radius >= 8 && radius <= 11.5 && !gap;
      bool dot = radius < 4;
      pixel[0] = ring || dot ? 255 : 31;
      pixel[1] = ring || dot ? 255 : 111;
      pixel[2] = ring || dot ? 255 : 235;
      pixel[3] = 255;
    }
  }
  return icon;
}

nimbra::Context generated_context() {
  nimbra::Context context;
  context.product_name = kProductName;
  context.version = kVersion;
  context.identifier = kIdentifier;
  context.windows.push_back(main_window_record());
  context.page_config = page_config();
  std::string origin = service_origin();
  context.plugin_config = {
      {"deep-link", {{"desktop", {{"schemes", {"tolvo"}}}}}},
      {"updater",
       {{"endpoints", {origin + "/updater/{{target}}/{{arch}}/latest.json", origin + "/updater/latest.json"}},
        {"pubkey", update_public_key()},
        {"windows", {{"installMode", "passive"}}}}},
  };
  context.icon = app_icon();
  context.assets = std::make_shared<EmbeddedAssets>();
  context.content_security_policy = content_security_policy();
  context.csp_script_hashes = csp_script_hashes();
  context.capability = app_capability();
  return context;
}

}  // namespace corvane
