#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "nimbra/json.h"
#include "nimbra/plugin.h"
#include "nimbra/result.h"
#include "updater/refused_packages.h"

namespace corvane {

// The key update packages are signed with, read from the signing tool's
// public-key file: the algorithm tag "Ed", an 8-byte key id, the Ed25519 key.
struct UpdateKey {
  std::string key_id;                // 16 hexadecimal digits, as the tool prints it
  std::array<std::uint8_t, 8> id{};  // the same id as it sits in keys and signatures
  std::array<std::uint8_t, 32> ed25519{};
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;
  UpdateKey key;
  std::string install_mode;
};

// Reads the updater's record of the application configuration.
nimbra::Expected<UpdaterConfig> parse_updater_config(const nimbra::Json& record);

// The "updater" plug-in: "check" finds an update and keeps it as a resource
// of the calling window; "download_and_install" replaces the program file
// given here (the path the program was started from) with its package.
class UpdaterPlugin : public nimbra::Plugin {
 public:
  // The refused packages' file, in the app's configuration folder.
  static constexpr const char* kRefusedPackagesFile = "update-refused.json";

  explicit UpdaterPlugin(std::filesystem::path program) : program_(std::move(program)) {}
  std::string name() const override { return "updater"; }
  void initialize(nimbra::HostApp& app) override;
  bool handle(nimbra::HostApp& app, const std::string& command, nimbra::CommandRequest& request) override;

 private:
  void check(nimbra::HostApp& app, nimbra::CommandRequest& request, const nimbra::Json& args);
  void install(nimbra::HostApp& app, nimbra::CommandRequest& request, const nimbra::Json& args);

  std::filesystem::path program_;
  nimbra::Expected<UpdaterConfig> config_ = nimbra::make_error("updater: not configured");
  std::shared_ptr<RefusedPackages> refused_;
};

}  // namespace corvane
