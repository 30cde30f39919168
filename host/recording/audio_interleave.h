#pragma once

#include <chrono>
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

// Whether a picture taken at `captured_at` comes before the sound: a
// source's device is still opening, or its first sound was captured after.
bool before_first_sound(const std::vector<std::unique_ptr<AudioSource>>& sources, SteadyClock::time_point captured_at);

// True when every source's thread has ended and its queue is empty: no more
// sound comes.
bool audio_sources_drained(const std::vector<std::unique_ptr<AudioSource>>& sources);

// How long the sound is waited for: a source that hands its sound over in
// blocks (PulseAudio's sine source gives blocks of up to 2 s) brings it that
// late. Sound older than this that a source has not given is silence on its
// track, and what of it comes later is dropped; a closed file waits as long
// for the sound of its last moments.
constexpr auto kLateSoundWait = std::chrono::seconds(3);

// How far a source's sound may stand from where the file has come to before
// it is moved there: its device's position is estimated from when its blocks
// come, which jitters by a few milliseconds.
constexpr auto kSoundPlacementSlack = std::chrono::milliseconds(25);

// Moves the queued sound into the writer, at most `most` values of each
// track, and answers how many went. `at` is the instant the next value of
// the file stands for. Each source that tells its device's position
// (AudioQueue::origin) is placed by it on every pass: what it captured
// before `at` is dropped, and a front captured after `at` is preceded by
// silence, so that its sound lands where it was captured whenever its
// blocks come. An untimed source's sound is taken as it comes. The mix goes
// as far as every source's sound has come, waiting for a late source until
// the sound is kLateSoundWait old at `now`; beyond that, and for a source
// whose thread has ended with its queue drained, the missing samples are
// zeros. Two sources are summed, clamped, into the mix and, with three
// tracks, each goes to its own track (the microphone first).
std::size_t interleave_audio(const std::vector<std::unique_ptr<AudioSource>>& sources, int audio_tracks,
                             RecordingWriter& writer, SteadyClock::time_point at, SteadyClock::time_point now,
                             std::size_t most = std::numeric_limits<std::size_t>::max());

// Writes `values` values of silence to every track, as from `sources` sources.
void write_audio_silence(std::size_t sources, int audio_tracks, RecordingWriter& writer, std::size_t values);

}  // namespace corvane
