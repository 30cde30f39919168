#pragma once

#include <nimbra/app.h>
#include <nimbra/json.h>

#include "screencap/capture_stream.h"

namespace corvane {

inline constexpr char kBodycamSourceHiddenEvent[] = "bodycam-source-hidden";

nimbra::Json source_hidden_payload(bool hidden);

// Tells the pages whether the session's captured window is minimised, while
// which the bodycam and the recording stand still: once at the session's first frame or first hidden notice, so
// that a page never keeps what an earlier session told it, then at every
// change. Every other event goes on to `next`.
screencap::StreamCallback tell_source_visibility(const nimbra::HostApp& app, screencap::StreamCallback next);

}  // namespace corvane
