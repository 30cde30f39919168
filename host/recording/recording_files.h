#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "recording/recording_config.h"

namespace corvane {

// Name prefixes of the recorder's videos. The clip library tells saved clips
// by theirs and never lists clip-buffer segments.
inline constexpr char kRecordingPrefix[] = "bodycam-";
inline constexpr char kSavedClipPrefix[] = "bodycam-clip-";
inline constexpr char kClipBufferPrefix[] = "bodycam-clipbuf-";

// The local date and time as "YYYYMMDD-HHMMSS", then "-" and a process-wide
// counter of at least four digits that grows on every call, so that two files
// started in the same second still get different names.
std::string file_stamp();
// The stamp text for one local time and counter value.
std::string format_file_stamp(const std::tm& local, std::uint64_t counter);

// The name of a file the writer starts: clip-buffer segments (mode clips) are
// "bodycam-clipbuf-" + stamp + ".mp4", recordings "bodycam-" + stamp + ".mp4".
std::string recording_file_name(RecordingMode mode, const std::string& stamp);
// A saved clip: "bodycam-clip-" + stamp + ".mp4".
std::string saved_clip_file_name(const std::string& stamp);

// Whether a file name is one of the recorder's recordings: "bodycam-", a
// stamp in the form of format_file_stamp, ".mp4". Saved clips, clip-buffer
// segments, exports and imports do not match.
bool is_recording_file_name(std::string_view name);

// Where clips mode writes its segments: "tolvo-bodycam-clips" in the app's
// folder inside $XDG_CACHE_HOME (default ~/.cache); empty without a home.
std::filesystem::path clip_buffer_folder();

// Where a video is written until it is complete: its final path with ".part"
// appended. Listings match "*.mp4" and so never show a half-written file.
std::filesystem::path part_path(const std::filesystem::path& final_path);

// The video's path with "." and `name` ("meta.json", "edit.json") appended to
// its last component. This is not a path join.
std::filesystem::path sidecar_path(const std::filesystem::path& video, const std::string& name);

}  // namespace corvane
