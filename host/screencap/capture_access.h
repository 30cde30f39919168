#pragma once

#include <nimbra/result.h>

namespace corvane::screencap {

// May the program capture without the border the system draws around a
// captured target? Callers pass it on as the configuration's borderless.
struct CaptureAccess {
  bool borderless = false;
};

enum class Capability { Programmatic, WithoutBorder };
enum class CapabilityCheck { Allowed, Denied, CheckFailed, Unavailable };
enum class AccessAnswer { Allowed, Denied, Failed };

// The system's capture permissions: a check per capability and the request
// that may prompt the user.
class CaptureCapabilities {
 public:
  virtual ~CaptureCapabilities() = default;
  virtual CapabilityCheck check(Capability capability) = 0;
  virtual AccessAnswer request_access() = 0;
};

// X11 has no capture permission: everything is allowed.
CaptureCapabilities& x11_capture_capabilities();

// 0: programmatic capture allowed, border required; 1: borderless allowed
// too; 2: access must be requested.
int capture_capability_status(CaptureCapabilities& capabilities, bool borderless_wanted);

// Asks the system only when the capabilities do not already allow capture.
nimbra::Expected<CaptureAccess> request_capture_access(CaptureCapabilities& capabilities);

}  // namespace corvane::screencap
