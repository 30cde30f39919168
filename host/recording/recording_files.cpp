#include "recording/recording_files.h"

#include <atomic>
#include <cstdio>

#include "config/app_config.h"
#include "nimbra/paths.h"

namespace corvane {

namespace {

std::atomic<std::uint64_t> stamp_counter{0};

// Takes `least` to `most` decimal digits off the front of `text`.
bool take_digits(std::string_view& text, std::size_t least, std::size_t most) {
  std::size_t count = 0;
  while (count < text.size() && count < most && text[count] >= '0' && text[count] <= '9') ++count;
  if (count < least) return false;
  text.remove_prefix(count);
  return true;
}

bool take_text(std::string_view& text, std::string_view expected) {
  if (!text.starts_with(expected)) return false;
  text.remove_prefix(expected.size());
  return true;
}

std::filesystem::path with_suffix(const std::filesystem::path& path, const std::string& suffix) {
  std::filesystem::path result = path;
  result += suffix;
  return result;
}

}  // namespace

std::string format_file_stamp(const std::tm& local, std::uint64_t counter) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%04llu", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<unsigned long long>(counter));
  return text;
}

std::string file_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return format_file_stamp(local, stamp_counter.fetch_add(1));
}

std::string recording_file_name(RecordingMode mode, const std::string& stamp) {
  const char* prefix = mode == RecordingMode::Clips ? kClipBufferPrefix : kRecordingPrefix;
  return prefix + stamp + ".mp4";
}

std::string saved_clip_file_name(const std::string& stamp) { return kSavedClipPrefix + stamp + ".mp4"; }

bool is_recording_file_name(std::string_view name) {
  // Date, time and the counter, as format_file_stamp writes them.
  return take_text(name, kRecordingPrefix) && take_digits(name, 8, 8) && take_text(name, "-") &&
         take_digits(name, 6, 6) && take_text(name, "-") && take_digits(name, 4, name.size()) && name == ".mp4";
}

std::filesystem::path clip_buffer_folder() {
  // The user's own cache folder: a fixed name in the shared temporary folder
  // could be made first, or filled with links, by another local user.
  auto cache = nimbra::named_directory("AppCache", kIdentifier);
  if (!cache) return {};
  return *cache / "tolvo-bodycam-clips";
}

std::filesystem::path part_path(const std::filesystem::path& final_path) { return with_suffix(final_path, ".part"); }

std::filesystem::path sidecar_path(const std::filesystem::path& video, const std::string& name) {
  return with_suffix(video, "." + name);
}

}  // namespace corvane
