#include "nimbra/origins.h"

#include "nimbra/context.h"

namespace nimbra {

bool navigation_allowed(const std::string& target_origin, bool main_frame, NavigationCause cause) {
  return !main_frame || cause == NavigationCause::Host || target_origin == kAppOrigin;
}

bool scheme_request_allowed(const std::string& initiator) { return initiator.empty() || initiator == kAppOrigin; }

}  // namespace nimbra
