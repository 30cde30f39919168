#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "recording/audio_source.h"
#include "recording/recording_writer.h"

namespace corvane {

// The audio tracks a recording's files are opened with: three (the mix, the
// microphone, desktop audio) when separate tracks are asked for and both
// sources started, one when any source started, none otherwise.
int audio_track_layout(bool separate_tracks, std::size_t started_sources);

// Has a new file's sound begin at its time 0, `start`: each source's sound
// captured before it is dropped, and one captured after it is preceded by
// silence (see AudioQueue::start_at).
void start_audio_at(const std::vector<std::unique_ptr<AudioSource>>& sources, SteadyClock::time_point start);

// Whether a picture taken at `captured_at` comes before the sound: a
// source's device is still opening, or its first sound was captured after.
bool before_first_sound(const std::vector<std::unique_ptr<AudioSource>>& sources, SteadyClock::time_point captured_at);

// True when every source's thread has ended and its queue is empty: no more
// sound comes.
bool audio_sources_drained(const std::vector<std::unique_ptr<AudioSource>>& sources);

// Moves the queued sound into the writer, at most `most` values of each
// track, and answers how many went. One source goes whole into the
// mix. Two go at the pace of the slower: as many samples of each as the
// shorter queue holds are summed, clamped, into the mix and, with three
// tracks, each to its own track (the microphone first); the rest waits for
// a later pass. Nothing is dropped here. A source that has fallen silent
// does not hold the other back: once its thread has ended and its queue is
// drained, or once it has delivered nothing for 500 ms while the other has
// more than 500 ms queued, its missing samples are zeros in the mix and on
// its own track, so that every track keeps the picture's length.
std::size_t interleave_audio(const std::vector<std::unique_ptr<AudioSource>>& sources, int audio_tracks,
                             RecordingWriter& writer, SteadyClock::time_point now,
                             std::size_t most = std::numeric_limits<std::size_t>::max());

// Writes `values` values of silence to every track, as from `sources` sources.
void write_audio_silence(std::size_t sources, int audio_tracks, RecordingWriter& writer, std::size_t values);

}  // namespace corvane
