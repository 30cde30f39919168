#include "config/security_policy.h"

#include <string_view>
#include <utility>

namespace corvane {

std::string content_security_policy() {
  // Pictures and sounds come over https, and from a service on this machine over http (the test service's
  // uploads, avatars and GIFs), as its requests do.
  constexpr std::string_view kMedia = "'self' data: blob: https: http://localhost:* asset:";
  const std::pair<std::string_view, std::string_view> directives[] = {
      {"base-uri", "'self'"},
      {"connect-src", "'self' ipc: https: wss: data: blob: ws://localhost:* http://localhost:*"},
      {"default-src", "'self'"},
      {"font-src", "'self' data:"},
      {"frame-src", "https:"},
      {"img-src", kMedia},
      {"media-src", kMedia},
      {"object-src", "'none'"},
      {"script-src", "'self' 'wasm-unsafe-eval' 'unsafe-eval' blob:"},
      {"style-src", "'self' 'unsafe-inline'"},
      {"worker-src", "'self' blob:"},
  };
  std::string policy;
  for (const auto& [name, sources] : directives) {
    if (!policy.empty()) policy += "; ";
    policy.append(name).append(" ").append(sources);
  }
  return policy;
}

}  // namespace corvane
