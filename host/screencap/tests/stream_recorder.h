#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "screencap/bitmap.h"
#include "screencap/capture_stream.h"

namespace corvane::screencap {

// Keeps what a stream delivered: "video", "end", "hidden", "shown" or the
// error's debug text per event, and a copy of every frame's facts and pixels.
class StreamRecorder {
 public:
  struct Frame {
    CaptureFrame facts;  // without its pictures
    std::optional<FrameBitmap> bitmap;
  };

  StreamCallback callback() {
    return [this](StreamEvent event) {
      std::lock_guard lock(mutex_);
      if (auto* video = std::get_if<VideoEvent>(&event)) {
        events_.push_back("video");
        auto bitmap = get_bitmap(video->frame);
        Frame frame{video->frame, bitmap.ok() ? std::optional(bitmap.value()) : std::nullopt};
        frame.facts.surface.reset();
        frame.facts.converted.reset();
        frames_.push_back(std::move(frame));
      } else if (std::holds_alternative<EndEvent>(event)) {
        events_.push_back("end");
      } else if (auto* hidden = std::get_if<HiddenEvent>(&event)) {
        events_.push_back(hidden->hidden ? "hidden" : "shown");
      } else {
        events_.push_back(std::get<ErrEvent>(event).error.debug_text());
      }
      changed_.notify_all();
    };
  }

  // Waits until `count` events have come, by default far longer than a
  // loaded machine needs for them.
  bool wait_for(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return events_.size() >= count; });
  }
  std::vector<std::string> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<Frame> frames() {
    std::lock_guard lock(mutex_);
    return frames_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
  std::vector<Frame> frames_;
};

}  // namespace corvane::screencap
