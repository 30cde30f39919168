#include "nimbra/app.h"
#include "nimbra/system_plugins.h"

namespace nimbra {

void DeepLinkPlugin::initialize(HostApp& app) {
  const Json& config = app.context().plugin_config;
  auto record = config.find("deep-link");
  if (record == config.end()) return;
  Json schemes = record->value("desktop", Json::object()).value("schemes", Json::array());
  {
    std::lock_guard lock(mutex_);
    for (const auto& scheme : schemes) {
      if (scheme.is_string()) schemes_.push_back(scheme);
    }
  }
  take_links(start_args_);
}

std::vector<std::string> DeepLinkPlugin::take_links(const std::vector<std::string>& args) {
  std::vector<std::string> links;
  std::lock_guard lock(mutex_);
  for (const auto& arg : args) {
    for (const auto& scheme : schemes_) {
      if (arg.size() > scheme.size() + 1 && arg.compare(0, scheme.size() + 1, scheme + ":") == 0) {
        links.push_back(arg);
        break;
      }
    }
  }
  if (!links.empty()) current_ = links;
  return links;
}

std::vector<std::string> DeepLinkPlugin::current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

bool DeepLinkPlugin::handle(HostApp&, const std::string& command, CommandRequest& request) {
  if (command != "get_current") return false;
  auto links = current();
  request.reply.resolve(links.empty() ? Json() : Json(links));
  return true;
}

}  // namespace nimbra
