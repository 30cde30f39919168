#include "recording/recorder_events.h"

#include "recording/clip_meta.h"

namespace corvane {

namespace {

std::string absolute_text(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return (error ? path : absolute).string();
}

// A failure's payload, with where the disk filled up and the room left there.
nimbra::Json with_disk_full(nimbra::Json payload, const std::optional<DiskFull>& disk_full) {
  if (disk_full) {
    payload["diskFull"] = {{"folder", absolute_text(disk_full->folder)}, {"freeBytes", disk_full->free_bytes}};
  }
  return payload;
}

}  // namespace

RecorderEventSink recorder_event_sink(nimbra::HostApp app) {
  return [app](const std::string& name, const nimbra::Json& payload) { app.emit_event(name, payload); };
}

nimbra::Json recording_saved_payload(const std::filesystem::path& path) {
  return {{"path", absolute_text(path)}, {"kind", kRecordingKind}, {"ok", true}};
}

nimbra::Json recording_failed_payload(const std::filesystem::path& path, const std::string& error) {
  return {{"path", absolute_text(path)}, {"kind", kRecordingKind}, {"ok", false}, {"error", error}};
}

nimbra::Json clip_saved_payload(const std::filesystem::path& path, std::size_t markers) {
  return {{"path", absolute_text(path)}, {"kind", kClipKind}, {"ok", true}, {"markers", markers}};
}

nimbra::Json clip_failed_payload(const std::string& error, const std::optional<DiskFull>& disk_full) {
  return with_disk_full({{"kind", kClipKind}, {"ok", false}, {"error", error}}, disk_full);
}

nimbra::Json recording_ended_payload(const std::string& error, const std::optional<DiskFull>& disk_full) {
  return with_disk_full({{"error", error}}, disk_full);
}

}  // namespace corvane
