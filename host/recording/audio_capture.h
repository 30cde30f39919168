#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "nimbra/result.h"
#include "platform/named_thread.h"
#include "recording/audio_source.h"

namespace corvane {

// The most a queue holds: 5 s of interleaved stereo at 48 kHz. Beyond it
// the oldest values go, which bounds memory while the recorder stalls.
constexpr std::size_t kAudioQueueCapacity = 480000;

enum class AudioSampleKind { Float32, Signed16 };

// How a device delivers its frames: native-endian samples, interleaved.
struct AudioFormat {
  std::uint32_t rate = 48000;
  std::uint32_t channels = 2;
  AudioSampleKind kind = AudioSampleKind::Float32;
};

// One float sample as signed 16-bit: clamped to −1..1, scaled by 32767 and
// truncated toward zero.
std::int16_t sample_from_float(float value);

// Turns a device's packets into the queue's 48 kHz stereo. The left side is
// channel 0, the right channel 1 (channel 0 again for a mono device); other
// channels are ignored. Other rates take the nearest earlier input frame.
// The position is carried from packet to packet, so that however the
// device cuts its stream the output keeps exactly 48000 frames per `rate`
// input frames.
class AudioConverter {
 public:
  explicit AudioConverter(AudioFormat format);
  // `data` null is a hole in the stream: that many frames of silence.
  std::vector<std::int16_t> convert(const std::uint8_t* data, std::size_t frames);
  // The 48 kHz frames made so far.
  std::uint64_t frames_out() const { return frames_out_; }

 private:
  float read_sample(const std::uint8_t* data, std::size_t frame, std::uint32_t channel) const;

  AudioFormat format_;
  std::uint64_t frames_in_ = 0;
  std::uint64_t frames_out_ = 0;
};

// Appends under the queue's lock, gives the queue the device's origin and
// drops the oldest values beyond the capacity.
void append_to_audio_queue(AudioQueue& queue, std::span<const std::int16_t> samples, SteadyClock::time_point origin);

// A run of frames as the device delivered them; `data` null for a hole.
struct AudioPacket {
  const std::uint8_t* data = nullptr;
  std::size_t frames = 0;
};

// An opened capture device, read by its capture thread.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual AudioFormat format() const = 0;
  // Hands every packet that has come in since the last read to `take`; on
  // failure, the step and the error as "step: error".
  virtual nimbra::Status read_packets(const std::function<void(const AudioPacket&)>& take) = 0;
  // How long ago the newest frame read was captured, as the device reports
  // it; zero when it cannot tell.
  virtual SteadyClock::duration latency() = 0;
};

// Opens the default microphone (loopback false) or what the default output
// plays (loopback true); on failure "step: error".
using AudioDeviceOpener = std::function<nimbra::Expected<std::unique_ptr<AudioDevice>>(bool loopback)>;

// What a capture is made of; tests give a fake device and collect the log.
struct AudioCaptureParts {
  AudioDeviceOpener open_device;
  ThreadStarter start_thread = start_named_thread;
  // A recorder log line at a level (recorder_log).
  std::function<void(unsigned level, const std::string& text)> log;
};

// One captured source: the thread "bodycam-audio" opens the device, reads
// it every 10 ms into the queue, placing its sound in time by the device's
// position (audio_device_clock.h), and ends with a log line on the first
// failure, marking the queue ended.
class AudioCapture final : public AudioSource {
 public:
  AudioCapture(std::shared_ptr<std::atomic<bool>> running, std::shared_ptr<AudioQueue> queue, std::thread thread);
  ~AudioCapture() override;
  AudioQueue& queue() override { return *queue_; }
  // Clears the running flag and joins the thread.
  void stop() override;

 private:
  std::shared_ptr<std::atomic<bool>> running_;
  std::shared_ptr<AudioQueue> queue_;
  std::thread thread_;
};

// Starts capturing the default microphone or, with loopback, the desktop
// sound, through PulseAudio unless `parts` names another device; "spawn
// audio: " and the error when the thread cannot start.
nimbra::Expected<std::unique_ptr<AudioSource>> spawn_audio_capture(bool loopback);
nimbra::Expected<std::unique_ptr<AudioSource>> spawn_audio_capture(bool loopback, const AudioCaptureParts& parts);

}  // namespace corvane
