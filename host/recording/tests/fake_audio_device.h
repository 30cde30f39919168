#pragma once

#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "recording/audio_capture.h"

namespace corvane {

// A capture device the test feeds: packets of float frames or holes, and
// a failure to end the stream with. Shared with the test through the
// opener, as the capture thread owns the device.
class FakeAudioDevice final : public AudioDevice {
 public:
  struct Script {
    std::mutex mutex;
    AudioFormat format;
    // A packet's interleaved floats, or nothing for a hole of `hole_frames`.
    std::deque<std::optional<std::vector<float>>> packets;
    std::size_t hole_frames = 0;
    SteadyClock::duration latency{};
    std::optional<std::string> failure;
  };

  explicit FakeAudioDevice(std::shared_ptr<Script> script) : script_(std::move(script)) {}
  AudioFormat format() const override { return script_->format; }
  SteadyClock::duration latency() override {
    std::lock_guard lock(script_->mutex);
    return script_->latency;
  }
  nimbra::Status read_packets(const std::function<void(const AudioPacket&)>& take) override {
    std::lock_guard lock(script_->mutex);
    while (!script_->packets.empty()) {
      auto packet = std::move(script_->packets.front());
      script_->packets.pop_front();
      if (!packet) {
        take({nullptr, script_->hole_frames});
        continue;
      }
      std::vector<std::uint8_t> bytes(packet->size() * sizeof(float));
      std::memcpy(bytes.data(), packet->data(), bytes.size());
      take({bytes.data(), packet->size() / script_->format.channels});
    }
    if (script_->failure) return nimbra::make_error(*script_->failure);
    return {};
  }

 private:
  std::shared_ptr<Script> script_;
};

}  // namespace corvane
