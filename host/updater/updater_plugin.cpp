#include "updater/updater_plugin.h"

#include <cstdio>

#include "nimbra/app.h"
#include "encoding/base64.h"

namespace corvane {

namespace {

constexpr std::size_t kKeyBytes = 2 + 8 + 32;

nimbra::Expected<UpdateKey> parse_public_key(const std::string& pubkey) {
  // The configured text is the base64 form of the whole key file: a comment
  // line, then the key itself in base64.
  auto file = base64_decode(pubkey);
  if (!file) return nimbra::make_error("updater: the public key is not base64");
  auto line_end = file->find('\n');
  if (file->rfind("untrusted comment:", 0) != 0 || line_end == std::string::npos) {
    return nimbra::make_error("updater: the public key is not a key file");
  }
  std::string key_line = file->substr(line_end + 1);
  while (!key_line.empty() && (key_line.back() == '\n' || key_line.back() == '\r')) key_line.pop_back();
  auto key = base64_decode(key_line);
  if (!key || key->size() != kKeyBytes || key->compare(0, 2, "Ed") != 0) {
    return nimbra::make_error("updater: the public key is not an Ed25519 key");
  }
  UpdateKey parsed;
  // The tool prints the id's eight bytes from the last to the first.
  for (int i = 9; i >= 2; --i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>((*key)[i]));
    parsed.key_id += hex;
  }
  for (std::size_t i = 0; i < parsed.ed25519.size(); ++i) parsed.ed25519[i] = static_cast<std::uint8_t>((*key)[10 + i]);
  return parsed;
}

}  // namespace

nimbra::Expected<UpdaterConfig> parse_updater_config(const nimbra::Json& record) {
  if (!record.is_object()) return nimbra::make_error("updater: no configuration");
  UpdaterConfig config;
  for (const auto& endpoint : record.value("endpoints", nimbra::Json::array())) {
    if (!endpoint.is_string()) return nimbra::make_error("updater: an endpoint is not a URL");
    config.endpoints.push_back(endpoint);
  }
  if (config.endpoints.empty()) return nimbra::make_error("updater: no endpoints");
  auto pubkey = record.find("pubkey");
  if (pubkey == record.end() || !pubkey->is_string()) return nimbra::make_error("updater: no public key");
  auto key = parse_public_key(*pubkey);
  if (!key) return nimbra::make_error(key.error());
  config.key = key.value();
  const nimbra::Json windows = record.value("windows", nimbra::Json::object());
  config.install_mode = windows.is_object() ? windows.value("installMode", "passive") : "passive";
  return config;
}

void UpdaterPlugin::initialize(nimbra::HostApp& app) {
  auto record = app.context().plugin_config.find("updater");
  config_ = parse_updater_config(record == app.context().plugin_config.end() ? nimbra::Json() : *record);
}

bool UpdaterPlugin::handle(nimbra::HostApp&, const std::string&, nimbra::CommandRequest& request) {
  request.reply.reject(config_ ? "updater: not available in this build" : config_.error());
  return true;
}

}  // namespace corvane
