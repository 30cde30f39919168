#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "nimbra/json.h"

namespace corvane {

// The kinds of video the recorder writes sidecars for.
inline constexpr char kRecordingKind[] = "recording";
inline constexpr char kClipKind[] = "clip";

// A marker time in seconds, rounded half away from zero to milliseconds.
double rounded_marker_time(double seconds);

// The sidecar of a video: {v 1, kind, markers [{t}], audioTracks}, the last
// only when there are track names.
nimbra::Json clip_meta_json(const std::string& kind, const std::vector<double>& marker_seconds,
                            const std::vector<std::string>& track_names);

// The roles of a video's audio tracks, named in its sidecar: "mix", "mic"
// and "desktop" for three tracks, none for any other count.
std::vector<std::string> audio_track_names(int audio_tracks);

// Writes the sidecar next to the video ("<video file name>.meta.json"),
// replacing any earlier one whole, so a reader never meets half a file; a
// link in its place is replaced, never written through. A failure
// is logged as a warning and otherwise ignored.
void write_clip_meta(const std::filesystem::path& video, const std::string& kind,
                     const std::vector<double>& marker_seconds, const std::vector<std::string>& track_names);

}  // namespace corvane
