#include "bodycam/capture_sources.h"

#include <cstdint>
#include <string>

#include "screencap/capturable_content.h"
#include "screencap/capture_source_id.h"

namespace corvane {

namespace {

nimbra::Json source_json(const screencap::CaptureSourceId& id, const char* kind, std::string title) {
  return {{"id", screencap::source_id_text(id)}, {"kind", kind}, {"title", std::move(title)}, {"thumbnail", ""}};
}

bool is_blank(const std::string& text) { return text.find_first_not_of(" \t\n\v\f\r") == std::string::npos; }

}  // namespace

nimbra::Json list_capture_sources_of(screencap::CaptureBackend& backend) {
  auto content = screencap::enumerate_capturable_content(backend, {{}, screencap::WindowFilter{false, true}, true});
  nimbra::Json sources = nimbra::Json::array();
  for (std::uint32_t i = 0; i < content.displays.size(); ++i) {
    const screencap::DisplayRect& rect = content.displays[i].rect;
    std::int64_t width = static_cast<std::int64_t>(rect.right) - rect.left;
    std::int64_t height = static_cast<std::int64_t>(rect.bottom) - rect.top;
    std::string title =
        "Screen " + std::to_string(i + 1) + " (" + std::to_string(width) + "\u00D7" + std::to_string(height) + ")";
    sources.push_back(source_json({screencap::CaptureSourceId::Kind::Screen, i}, "screen", std::move(title)));
  }
  for (screencap::WindowHandle window : content.windows) {
    std::string title = backend.window_title(window);
    if (is_blank(title)) continue;
    sources.push_back(source_json(screencap::window_source_id(window), "window", std::move(title)));
  }
  return sources;
}

}  // namespace corvane
