#include "updater/updater_plugin.h"

#include <cstdio>

#include "encoding/base64.h"
#include "nimbra/app.h"
#include "nimbra/channel.h"
#include "nimbra/resources_plugin.h"
#include "updater/program_replacement.h"
#include "updater/update_run.h"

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
  for (std::size_t i = 0; i < parsed.id.size(); ++i) parsed.id[i] = static_cast<std::uint8_t>((*key)[2 + i]);
  for (std::size_t i = 0; i < parsed.ed25519.size(); ++i) parsed.ed25519[i] = static_cast<std::uint8_t>((*key)[10 + i]);
  return parsed;
}

std::optional<std::vector<nimbra::Header>> headers_arg(const nimbra::Json& args) {
  std::vector<nimbra::Header> headers;
  for (const auto& pair : args.value("headers", nimbra::Json::array())) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) return std::nullopt;
    std::string name = pair[0], value = pair[1];
    // A line break would let a value add headers of its own.
    if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
      return std::nullopt;
    }
    headers.push_back({name, value});
  }
  return headers;
}

std::shared_ptr<nimbra::ResourcesPlugin> resources_of(nimbra::HostApp& app) {
  return std::dynamic_pointer_cast<nimbra::ResourcesPlugin>(app.plugin("resources"));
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
  auto folder = app.app_config_dir();
  refused_ = std::make_shared<RefusedPackages>(folder ? *folder / kRefusedPackagesFile : std::filesystem::path());
  refused_->settle(app.context().version);
  sweep_replacement_leftovers(program_);
}

bool UpdaterPlugin::handle(nimbra::HostApp& app, const std::string& command, nimbra::CommandRequest& request) {
  if (command != "check" && command != "download_and_install") return false;
  if (!config_) return request.reply.reject(config_.error()), true;
  const nimbra::JsonBody* body = request.json();
  auto args = body == nullptr ? nimbra::Expected<nimbra::Json>(nimbra::Json()) : nimbra::read_json(body->text);
  if (!args || !args->is_object()) {
    return request.reply.reject("invalid args for command " + request.name + ": expected a JSON object"), true;
  }
  if (command == "check") {
    check(app, request, *args);
  } else {
    install(app, request, *args);
  }
  return true;
}

void UpdaterPlugin::check(nimbra::HostApp& app, nimbra::CommandRequest& request, const nimbra::Json& args) {
  auto headers = headers_arg(args);
  auto resources = resources_of(app);
  if (!headers) return (void)request.reply.reject("invalid args for command " + request.name + ": bad `headers`");
  if (!resources) return (void)request.reply.reject("updater: no resource table");
  bool allow_downgrades = args.value("allowDowngrades", false);
  app.runtime().spawn_blocking([config = config_.value(), version = app.context().version, headers = *headers,
                                allow_downgrades, resources, label = request.window_label, refused = refused_,
                                reply = std::move(request.reply)]() mutable {
    auto release = check_for_release(config, version, headers, allow_downgrades, *refused);
    if (!release) return (void)reply.reject(release.error());
    if (!*release) return (void)reply.resolve(nullptr);
    const UpdateRelease& offered = **release;
    nimbra::Json metadata = {{"currentVersion", version},
                             {"version", offered.version},
                             {"date", offered.date},
                             {"body", offered.body},
                             {"rawJson", offered.raw}};
    metadata["rid"] = resources->add(label, std::make_shared<UpdateRelease>(offered));
    reply.resolve(std::move(metadata));
  });
}

void UpdaterPlugin::install(nimbra::HostApp& app, nimbra::CommandRequest& request, const nimbra::Json& args) {
  auto headers = headers_arg(args);
  auto channel = nimbra::read_channel(args.value("onEvent", nimbra::Json()), request.window_label);
  auto resources = resources_of(app);
  auto rid = args.value("rid", nimbra::Json());
  std::shared_ptr<UpdateRelease> release;
  if (resources && rid.is_number_unsigned() && rid.get<std::uint64_t>() <= UINT32_MAX) {
    release = resources->get<UpdateRelease>(request.window_label, rid.get<std::uint32_t>());
  }
  if (!headers) return (void)request.reply.reject("invalid args for command " + request.name + ": bad `headers`");
  if (!channel) return (void)request.reply.reject("invalid args for command " + request.name + ": " + channel.error());
  if (!release) return (void)request.reply.reject("updater: no pending update with that resource id");
  app.runtime().spawn_blocking([app, config = config_.value(), release, headers = *headers, channel = *channel,
                                program = program_, refused = refused_, reply = std::move(request.reply)]() mutable {
    nimbra::Status installed = download_and_install(
        config, *release, headers, program, [&](const nimbra::Json& event) { channel.send(app, event); }, *refused);
    if (!installed) return (void)reply.reject(installed.error());
    reply.resolve(nullptr);
  });
}

}  // namespace corvane
