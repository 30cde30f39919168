#pragma once

#include <array>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "screencap/capture_backend.h"
#include "screencap/hdr.h"

namespace corvane::screencap {

// A scripted windowing system for tests: windows and displays of one colour
// each, frames delivered only when the test emits them.
class FakeCaptureBackend : public CaptureBackend {
 public:
  struct FakeWindow {
    DisplayRect rect;
    bool visible = true;
    // Minimised: its frames are hidden ones.
    bool minimised = false;
    MonitorHandle monitor = 0;
    // Blue, green, red, alpha as stored in memory.
    std::array<uint8_t, 4> bgra{};
    // The half-float RGBA pixel of frames captured in Rgba16Float.
    std::array<uint16_t, 4> half{};
    // Raw bytes, as a window might hold them.
    std::string title{};
  };

  // Set these before the first stream starts; change windows later only
  // through the methods below.
  std::vector<DisplayArea> display_list;
  // Every display shows this colour.
  std::array<uint8_t, 4> display_bgra{};
  std::vector<std::pair<WindowHandle, FakeWindow>> windows;
  std::string open_error;
  std::string prepare_error;

  // Lets the open sources capture `count` more frames between them.
  void emit_frames(int count);
  void set_window_rect(WindowHandle window, DisplayRect rect);
  void set_window_minimised(WindowHandle window, bool minimised);
  // The next frame of every open source fails with this text.
  void fail_next_frame(const std::string& text);
  // The window disappears: its streams see their target closed.
  void close_window(WindowHandle window);
  // Waits until every open source is blocked waiting for a frame.
  bool wait_idle(std::chrono::milliseconds timeout);
  // Waits until a source is open and every open source waits for a frame.
  bool wait_streaming(std::chrono::milliseconds timeout);

  std::vector<DisplayArea> displays() override { return display_list; }
  std::vector<WindowHandle> top_level_windows() override;
  bool is_window(WindowHandle window) override;
  bool is_window_visible(WindowHandle window) override;
  std::optional<DisplayRect> window_rect(WindowHandle window) override;
  std::string window_title(WindowHandle window) override;
  MonitorHandle monitor_for_window(WindowHandle window) override;
  nimbra::Expected<std::unique_ptr<FrameSource>> open(const CaptureTarget& target, bool show_cursor) override;

 private:
  class Source;
  FakeWindow* find(WindowHandle window);

  std::mutex mutex_;
  std::condition_variable changed_;
  int frames_to_emit_ = 0;
  std::optional<std::string> failure_;
  int waiting_sources_ = 0;
  int open_sources_ = 0;
};

// Display colour states set by the test; unknown monitors are not found.
class FakeDisplayColour : public DisplayColourProvider {
 public:
  std::map<MonitorHandle, DisplayColourInfo> monitors;
  std::optional<DisplayColourInfo> colour_info(MonitorHandle monitor) override;
};

}  // namespace corvane::screencap
