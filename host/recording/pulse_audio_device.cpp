#include "recording/pulse_audio_device.h"

#include <pulse/pulseaudio.h>

#include <string>

namespace corvane {

namespace {

constexpr pa_usec_t kFragmentLength = 10 * PA_USEC_PER_MSEC;

// What the source lookup found.
struct SourceLookup {
  bool done = false;
  bool found = false;
  std::string name;
  pa_sample_spec spec{};
};

void on_source_info(pa_context*, const pa_source_info* info, int eol, void* user) {
  auto& lookup = *static_cast<SourceLookup*>(user);
  if (info) {
    lookup.found = true;
    lookup.name = info->name;
    lookup.spec = info->sample_spec;
  }
  if (eol != 0) lookup.done = true;
}

// The source's own rate and channels, in the one of our two sample kinds
// it already has; the server converts any other format to float32.
pa_sample_spec recording_spec(const pa_sample_spec& source) {
  pa_sample_spec spec = source;
  bool signed16 = source.format == PA_SAMPLE_S16LE || source.format == PA_SAMPLE_S16BE;
  spec.format = signed16 ? PA_SAMPLE_S16NE : PA_SAMPLE_FLOAT32NE;
  return spec;
}

class PulseAudioDevice final : public AudioDevice {
 public:
  PulseAudioDevice() : loop_(pa_mainloop_new()) {}
  ~PulseAudioDevice() override {
    if (stream_) {
      pa_stream_disconnect(stream_);
      pa_stream_unref(stream_);
    }
    if (context_) {
      pa_context_disconnect(context_);
      pa_context_unref(context_);
    }
    if (loop_) pa_mainloop_free(loop_);
  }
  PulseAudioDevice(const PulseAudioDevice&) = delete;
  PulseAudioDevice& operator=(const PulseAudioDevice&) = delete;

  nimbra::Status open(bool loopback) {
    if (!loop_) return nimbra::make_error("audio enumerator: no main loop");
    context_ = pa_context_new(pa_mainloop_get_api(loop_), "Corvane");
    if (!context_) return nimbra::make_error("audio enumerator: no context");
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return failed("audio enumerator");
    if (!wait_until([&] {
          return pa_context_get_state(context_) != PA_CONTEXT_CONNECTING &&
                 pa_context_get_state(context_) != PA_CONTEXT_AUTHORIZING &&
                 pa_context_get_state(context_) != PA_CONTEXT_SETTING_NAME;
        }) ||
        pa_context_get_state(context_) != PA_CONTEXT_READY) {
      return failed("audio enumerator");
    }

    SourceLookup lookup;
    const char* wanted = loopback ? "@DEFAULT_MONITOR@" : "@DEFAULT_SOURCE@";
    pa_operation* operation = pa_context_get_source_info_by_name(context_, wanted, on_source_info, &lookup);
    if (!operation) return failed("audio endpoint");
    bool answered = wait_until([&] { return lookup.done; });
    pa_operation_unref(operation);
    if (!answered) return failed("audio endpoint");
    if (!lookup.found) return nimbra::make_error(std::string("audio endpoint: no ") + wanted);

    spec_ = recording_spec(lookup.spec);
    if (!pa_sample_spec_valid(&spec_)) return nimbra::make_error("mix format: not a usable sample format");
    format_ = {spec_.rate, spec_.channels,
               spec_.format == PA_SAMPLE_S16NE ? AudioSampleKind::Signed16 : AudioSampleKind::Float32};

    stream_ = pa_stream_new(context_, "Corvane recording", &spec_, nullptr);
    if (!stream_) return failed("audio activate");
    pa_buffer_attr buffer{};
    // The server's own queue length: with a 200 ms one, a capture thread
    // that wakes late on a busy machine loses whole fragments.
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(kFragmentLength, &spec_));
    buffer.tlength = buffer.prebuf = buffer.minreq = static_cast<std::uint32_t>(-1);
    // The server's timing reports tell how old the sound read is.
    auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_DONT_MOVE | PA_STREAM_ADJUST_LATENCY |
                                                PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_record(stream_, lookup.name.c_str(), &buffer, flags) < 0) return failed("audio init");
    if (!wait_until([&] { return pa_stream_get_state(stream_) != PA_STREAM_CREATING; }) ||
        pa_stream_get_state(stream_) != PA_STREAM_READY) {
      return failed("audio start");
    }
    return {};
  }

  AudioFormat format() const override { return format_; }

  // The source's latency and what waits in the stream, from the server's
  // last timing report; zero until one has come.
  SteadyClock::duration latency() override {
    pa_usec_t usec = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream_, &usec, &negative) < 0 || negative) return {};
    return std::chrono::microseconds(usec);
  }

  nimbra::Status read_packets(const std::function<void(const AudioPacket&)>& take) override {
    int dispatched = 0;
    while ((dispatched = pa_mainloop_iterate(loop_, 0, nullptr)) > 0) {
    }
    if (dispatched < 0 || pa_stream_get_state(stream_) != PA_STREAM_READY) return failed("audio nextpacket");
    std::size_t frame_size = pa_frame_size(&spec_);
    for (;;) {
      const void* data = nullptr;
      std::size_t bytes = 0;
      if (pa_stream_peek(stream_, &data, &bytes) < 0) return failed("audio getbuffer");
      if (bytes == 0) return {};
      // Without data the stream has a hole of that length: it reads as
      // silence, so that the track keeps its length.
      take({static_cast<const std::uint8_t*>(data), bytes / frame_size});
      pa_stream_drop(stream_);
    }
  }

 private:
  nimbra::Status failed(const char* step) const {
    int error = context_ ? pa_context_errno(context_) : PA_ERR_UNKNOWN;
    return nimbra::make_error(std::string(step) + ": " + pa_strerror(error));
  }

  // Runs the main loop until `done`; false when the loop fails or the
  // connection breaks on the way.
  template <class Done>
  bool wait_until(Done done) {
    while (!done()) {
      if (pa_mainloop_iterate(loop_, 1, nullptr) < 0) return false;
      if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) return false;
      if (stream_ && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) return done();
    }
    return true;
  }

  pa_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  pa_sample_spec spec_{};
  AudioFormat format_;
};

}  // namespace

nimbra::Expected<std::unique_ptr<AudioDevice>> open_pulse_audio_device(bool loopback) {
  auto device = std::make_unique<PulseAudioDevice>();
  if (auto opened = device->open(loopback); !opened) return nimbra::make_error(opened.error());
  return std::unique_ptr<AudioDevice>(std::move(device));
}

}  // namespace corvane
