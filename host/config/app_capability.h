#pragma once

#include "nimbra/capability.h"

namespace corvane {

// The one permission set of the application's windows: the shell commands
// the main window, the overlays and the pop-outs may call, and on which files
// and URLs.
nimbra::Capability app_capability();

}  // namespace corvane
