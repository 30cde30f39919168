#include "recording/audio_capture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "app/error_reports.h"
#include "recording/audio_device_clock.h"
#include "recording/pulse_audio_device.h"
#include "recording/recorder_log.h"

namespace corvane {

namespace {

constexpr std::uint64_t kQueueRate = 48000;
constexpr auto kReadEvery = std::chrono::milliseconds(10);

void mark_ended(AudioQueue& queue) {
  std::lock_guard lock(queue.mutex);
  queue.ended = true;
  queue.opening = false;
}

// The body of the thread "bodycam-audio".
void audio_capture_loop(bool loopback, const AudioCaptureParts& parts, const std::atomic<bool>& running,
                        AudioQueue& queue) {
  auto end_with = [&](const std::string& error) {
    parts.log(kDiagWarning, "audio loop ended: " + error);
    mark_ended(queue);
  };
  auto device = parts.open_device(loopback);
  if (!device) return end_with(device.error());
  AudioConverter converter((*device)->format());
  AudioDeviceClock clock;
  std::vector<std::int16_t> read_now;
  auto take = [&](const AudioPacket& packet) {
    std::vector<std::int16_t> samples = converter.convert(packet.data, packet.frames);
    read_now.insert(read_now.end(), samples.begin(), samples.end());
  };
  while (running.load()) {
    std::this_thread::sleep_for(kReadEvery);
    read_now.clear();
    nimbra::Status read = (*device)->read_packets(take);
    // What came before a failure is kept.
    if (!read_now.empty()) {
      SteadyClock::time_point now = SteadyClock::now();
      clock.delivered(converter.frames_out(), (*device)->latency(), now);
      append_to_audio_queue(queue, read_now, *clock.origin());
    }
    if (!read) return end_with(read.error());
  }
  mark_ended(queue);
}

}  // namespace

std::int16_t sample_from_float(float value) {
  if (std::isnan(value)) return 0;
  return static_cast<std::int16_t>(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
}

AudioConverter::AudioConverter(AudioFormat format) : format_(format) {}

float AudioConverter::read_sample(const std::uint8_t* data, std::size_t frame, std::uint32_t channel) const {
  std::size_t index = frame * format_.channels + channel;
  if (format_.kind == AudioSampleKind::Float32) {
    float value;
    std::memcpy(&value, data + index * sizeof value, sizeof value);
    return value;
  }
  std::int16_t value;
  std::memcpy(&value, data + index * sizeof value, sizeof value);
  return static_cast<float>(value) / 32768.0f;
}

std::vector<std::int16_t> AudioConverter::convert(const std::uint8_t* data, std::size_t frames) {
  std::uint64_t first_in = frames_in_;
  frames_in_ += frames;
  // Output frame j stands at time j / 48000 and takes the input frame at or
  // just before it; the packet covers the output frames up to its end.
  std::uint64_t rate = format_.rate;
  std::uint64_t end_out = (frames_in_ * kQueueRate + rate - 1) / rate;
  std::vector<std::int16_t> samples;
  samples.reserve(static_cast<std::size_t>(end_out - frames_out_) * 2);
  std::uint32_t right_channel = format_.channels > 1 ? 1 : 0;
  for (; frames_out_ < end_out; ++frames_out_) {
    if (!data) {
      samples.insert(samples.end(), 2, 0);
      continue;
    }
    std::size_t frame = static_cast<std::size_t>(frames_out_ * rate / kQueueRate - first_in);
    samples.push_back(sample_from_float(read_sample(data, frame, 0)));
    samples.push_back(sample_from_float(read_sample(data, frame, right_channel)));
  }
  return samples;
}

void append_to_audio_queue(AudioQueue& queue, std::span<const std::int16_t> samples, SteadyClock::time_point origin) {
  std::lock_guard lock(queue.mutex);
  queue.samples.insert(queue.samples.end(), samples.begin(), samples.end());
  if (queue.samples.size() > kAudioQueueCapacity) {
    std::size_t excess = queue.samples.size() - kAudioQueueCapacity;
    queue.samples.erase(queue.samples.begin(), queue.samples.begin() + static_cast<std::ptrdiff_t>(excess));
    queue.front_frame += static_cast<std::int64_t>(excess / 2);
  }
  queue.origin = origin;
  queue.opening = false;
}

AudioCapture::AudioCapture(std::shared_ptr<std::atomic<bool>> running, std::shared_ptr<AudioQueue> queue,
                           std::thread thread)
    : running_(std::move(running)), queue_(std::move(queue)), thread_(std::move(thread)) {}

AudioCapture::~AudioCapture() { stop(); }

void AudioCapture::stop() {
  running_->store(false);
  if (thread_.joinable()) thread_.join();
}

nimbra::Expected<std::unique_ptr<AudioSource>> spawn_audio_capture(bool loopback) {
  return spawn_audio_capture(loopback, {open_pulse_audio_device, start_named_thread, recorder_log});
}

nimbra::Expected<std::unique_ptr<AudioSource>> spawn_audio_capture(bool loopback, const AudioCaptureParts& parts) {
  auto running = std::make_shared<std::atomic<bool>>(true);
  auto queue = std::make_shared<AudioQueue>();
  queue->opening = true;
  auto thread = parts.start_thread(
      "bodycam-audio", [loopback, parts, running, queue] { audio_capture_loop(loopback, parts, *running, *queue); });
  if (!thread) return nimbra::make_error("spawn audio: " + thread.error());
  return std::unique_ptr<AudioSource>(std::make_unique<AudioCapture>(running, queue, std::move(*thread)));
}

}  // namespace corvane
