#pragma once

#include <nimbra/result.h>

#include "screencap/capture_backend.h"
#include "screencap/capture_source_id.h"
#include "screencap/capture_stream.h"

namespace corvane {

// The capture of one listed window or display at its own size (each side
// between 2 and 2^32 - 1, rounded down to even), with the HDR-to-SDR step,
// three buffers and BGRA pixels; "capture source unavailable" when the id
// names nothing listed now.
nimbra::Expected<screencap::CaptureConfig> resolve_capture_source(screencap::CaptureBackend& backend,
                                                                  const screencap::CaptureSourceId& id, bool borderless,
                                                                  bool show_cursor);

}  // namespace corvane
