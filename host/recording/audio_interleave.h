#pragma once

#include <memory>
#include <vector>

#include "recording/audio_source.h"
#include "recording/recording_writer.h"

namespace corvane {

// The audio tracks a recording's files are opened with: three (the mix, the
// microphone, desktop audio) when separate tracks are asked for and both
// sources started, one when any source started, none otherwise.
int audio_track_layout(bool separate_tracks, std::size_t started_sources);

// Throws away what every source has queued, so that a new file's sound
// starts with fresh samples at its time 0, `now`.
void empty_audio_queues(const std::vector<std::unique_ptr<AudioSource>>& sources, SteadyClock::time_point now);

// Moves the queued sound into the writer. One source goes whole into the
// mix. Two go at the pace of the slower: as many samples of each as the
// shorter queue holds are summed, clamped, into the mix and, with three
// tracks, each to its own track (the microphone first); the rest waits for
// a later pass. Nothing is dropped here. A source that has fallen silent
// does not hold the other back: once its thread has ended and its queue is
// drained, or once it has delivered nothing for 500 ms while the other has
// more than 500 ms queued, its missing samples are zeros in the mix and on
// its own track, so that every track keeps the picture's length.
void interleave_audio(const std::vector<std::unique_ptr<AudioSource>>& sources, int audio_tracks,
                      RecordingWriter& writer, SteadyClock::time_point now);

}  // namespace corvane
