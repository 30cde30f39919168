#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "nimbra/app.h"
#include "nimbra/json.h"
#include "recording/disk_full.h"

namespace corvane {

// Sent when a recording file or a saved clip is complete, or a clip request
// failed.
inline constexpr char kRecordingFileEvent[] = "recording-file";
// Sent once when the recorder gives up opening files.
inline constexpr char kRecordingEndedEvent[] = "recording-ended";

// Where the recorder's threads send their events: (name, payload).
using RecorderEventSink = std::function<void(const std::string& name, const nimbra::Json& payload)>;

// Emits each event to every page; a failed delivery is ignored.
RecorderEventSink recorder_event_sink(nimbra::HostApp app);

// The payloads of "recording-file". Paths are sent absolute.
nimbra::Json recording_saved_payload(const std::filesystem::path& path);
nimbra::Json recording_failed_payload(const std::filesystem::path& path, const std::string& error);
nimbra::Json clip_saved_payload(const std::filesystem::path& path, std::size_t markers);
// A failed clip's error and, when the disk filled up, "diskFull" as below.
nimbra::Json clip_failed_payload(const std::string& error, const std::optional<DiskFull>& disk_full = std::nullopt);

// The payload of "recording-ended": the error and, when the disk filled up,
// "diskFull" with the folder (absolute) and its free bytes.
nimbra::Json recording_ended_payload(const std::string& error, const std::optional<DiskFull>& disk_full = std::nullopt);

}  // namespace corvane
