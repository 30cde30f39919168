#include "screencap/capture_access.h"

namespace corvane::screencap {
namespace {

// A capability the system does not know cannot restrict us; one whose check
// fails is treated as refused.
bool granted(CaptureCapabilities& capabilities, Capability capability) {
  auto answer = capabilities.check(capability);
  return answer == CapabilityCheck::Allowed || answer == CapabilityCheck::Unavailable;
}

class X11Capabilities : public CaptureCapabilities {
 public:
  CapabilityCheck check(Capability) override { return CapabilityCheck::Allowed; }
  AccessAnswer request_access() override { return AccessAnswer::Allowed; }
};

}  // namespace

CaptureCapabilities& x11_capture_capabilities() {
  static X11Capabilities capabilities;
  return capabilities;
}

int capture_capability_status(CaptureCapabilities& capabilities, bool borderless_wanted) {
  bool programmatic = granted(capabilities, Capability::Programmatic);
  bool without_border = granted(capabilities, Capability::WithoutBorder);
  if (!programmatic) return 2;
  if (borderless_wanted && !without_border) return 2;
  return without_border || borderless_wanted ? 1 : 0;
}

nimbra::Expected<CaptureAccess> request_capture_access(CaptureCapabilities& capabilities) {
  int status = capture_capability_status(capabilities, true);
  if (status == 2) status = capture_capability_status(capabilities, false);
  if (status != 2) return CaptureAccess{status == 1};
  if (capabilities.request_access() == AccessAnswer::Allowed) return CaptureAccess{false};
  return nimbra::make_error("screen capture permission denied");
}

}  // namespace corvane::screencap
