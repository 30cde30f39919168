#pragma once

#include <nimbra/json.h>

#include "screencap/capture_backend.h"

namespace corvane {

// The displays, then the visible titled windows, that a bodycam can share:
// each as {id, kind, title, thumbnail ""}. A window whose title is blank is
// left out; the program's own windows are listed like any other.
nimbra::Json list_capture_sources_of(screencap::CaptureBackend& backend);

}  // namespace corvane
