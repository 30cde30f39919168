#include "screencap/capture_source_id.h"

#include <charconv>

namespace corvane::screencap {

namespace {
constexpr std::string_view kScreenPrefix = "screen:";
constexpr std::string_view kWindowPrefix = "window:";
}  // namespace

CaptureSourceId screen_source_id(MonitorHandle monitor) { return {CaptureSourceId::Kind::Screen, monitor}; }

CaptureSourceId window_source_id(WindowHandle window) {
  return {CaptureSourceId::Kind::Window, static_cast<uint32_t>(window)};
}

std::string source_id_text(const CaptureSourceId& id) {
  std::string_view prefix = id.kind == CaptureSourceId::Kind::Screen ? kScreenPrefix : kWindowPrefix;
  return std::string(prefix) + std::to_string(id.number);
}

nimbra::Expected<CaptureSourceId> parse_source_id(std::string_view text) {
  CaptureSourceId id;
  if (text.starts_with(kScreenPrefix)) {
    text.remove_prefix(kScreenPrefix.size());
  } else if (text.starts_with(kWindowPrefix)) {
    id.kind = CaptureSourceId::Kind::Window;
    text.remove_prefix(kWindowPrefix.size());
  } else {
    return nimbra::make_error("bad source id");
  }
  // Digits only: from_chars of an unsigned number takes no sign, no blanks,
  // and refuses a value past 32 bits.
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, id.number);
  if (text.empty() || error != std::errc{} || stop != end) return nimbra::make_error("bad source id");
  return id;
}

}  // namespace corvane::screencap
