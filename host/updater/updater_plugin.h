#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "nimbra/json.h"
#include "nimbra/plugin.h"
#include "nimbra/result.h"

namespace corvane {

// The key update packages are signed with, read from the signing tool's
// public-key file: the algorithm tag "Ed", an 8-byte key id, the Ed25519 key.
struct UpdateKey {
  std::string key_id;  // 16 hexadecimal digits, as the tool prints it
  std::array<std::uint8_t, 32> ed25519{};
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;
  UpdateKey key;
  std::string install_mode;
};

// Reads the updater's record of the application configuration.
nimbra::Expected<UpdaterConfig> parse_updater_config(const nimbra::Json& record);

// The "updater" plug-in. It holds its configuration from the start; checking
// and installing updates are not part of this build yet.
class UpdaterPlugin : public nimbra::Plugin {
 public:
  std::string name() const override { return "updater"; }
  void initialize(nimbra::HostApp& app) override;
  bool handle(nimbra::HostApp& app, const std::string& command, nimbra::CommandRequest& request) override;

 private:
  nimbra::Expected<UpdaterConfig> config_ = nimbra::make_error("updater: not configured");
};

}  // namespace corvane
