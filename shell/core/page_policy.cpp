#include "nimbra/page_policy.h"

#include <sstream>
#include <utility>

namespace nimbra {

namespace {

std::vector<std::string> split_directives(const std::string& policy) {
  std::vector<std::string> directives;
  std::stringstream in(policy);
  for (std::string part; std::getline(in, part, ';');) {
    auto first = part.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    directives.push_back(part.substr(first, part.find_last_not_of(' ') - first + 1));
  }
  return directives;
}

bool names(const std::string& directive, const std::string& name) {
  return directive.rfind(name, 0) == 0 && (directive.size() == name.size() || directive[name.size()] == ' ');
}

void add_sources(std::vector<std::string>& directives, const std::string& name, const std::string& sources) {
  if (sources.empty()) return;
  std::string fallback;
  for (auto& directive : directives) {
    if (names(directive, name)) {
      directive += " " + sources;
      return;
    }
    if (names(directive, "default-src")) fallback = directive.substr(std::string("default-src").size());
  }
  directives.push_back(name + fallback + " " + sources);
}

}  // namespace

std::string page_policy(const std::string& policy, int ipc_port, const std::vector<std::string>& script_hashes) {
  std::string port = std::to_string(ipc_port);
  std::string hashes;
  for (const auto& hash : script_hashes) hashes += (hashes.empty() ? "" : " ") + hash;
  auto directives = split_directives(policy);
  add_sources(directives, "connect-src", "http://127.0.0.1:" + port + " http://localhost:" + port);
  add_sources(directives, "img-src", kAssetOrigin);
  add_sources(directives, "media-src", kAssetOrigin);
  add_sources(directives, "script-src", hashes);
  std::string joined;
  for (const auto& directive : directives) joined += (joined.empty() ? "" : "; ") + directive;
  return joined;
}

}  // namespace nimbra
