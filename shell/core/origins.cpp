#include "nimbra/origins.h"

#include "nimbra/context.h"

namespace nimbra {

namespace {

bool is_web_origin(const std::string& origin) {
  return origin.rfind("https://", 0) == 0 || origin.rfind("http://", 0) == 0;
}

}  // namespace

bool navigation_allowed(const std::string& target_origin, bool main_frame, NavigationCause cause) {
  if (!main_frame || target_origin == kAppOrigin) return true;
  // The host may load a web page in its own window; no top-level document is
  // ever of an opaque origin (about:blank, data:, file:) or another scheme.
  return cause == NavigationCause::Host && is_web_origin(target_origin);
}

bool scheme_request_allowed(const std::string& initiator) { return initiator.empty() || initiator == kAppOrigin; }

}  // namespace nimbra
