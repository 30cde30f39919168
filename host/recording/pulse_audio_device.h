#pragma once

#include <memory>

#include "nimbra/result.h"
#include "recording/audio_capture.h"

namespace corvane {

// Opens a record stream on the PulseAudio server (PipeWire's Pulse server
// works the same): the default source for the microphone, the default
// sink's monitor for desktop sound. The stream keeps the source's own rate
// and channel count, as float32 unless the source is signed 16-bit, and is
// not moved elsewhere when its source goes away: it fails instead. On
// failure, the step and the error as "step: error".
nimbra::Expected<std::unique_ptr<AudioDevice>> open_pulse_audio_device(bool loopback);

}  // namespace corvane
