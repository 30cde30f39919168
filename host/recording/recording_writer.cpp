#include "recording/recording_writer.h"

namespace corvane {

namespace {

class Mp4RecordingWriter final : public RecordingWriter {
 public:
  explicit Mp4RecordingWriter(Mp4Writer writer) : writer_(std::move(writer)) {}

  nimbra::Status write_video(std::span<const std::uint8_t> bgra, std::uint32_t width, std::uint32_t height,
                             SteadyClock::time_point captured_at) override {
    return writer_.write_video(bgra, width, height, captured_at);
  }
  void write_audio(std::span<const std::int16_t> samples) override { writer_.write_audio(samples); }
  void write_track_audio(std::size_t extra_track, std::span<const std::int16_t> samples) override {
    writer_.write_track_audio(extra_track, samples);
  }
  nimbra::Expected<std::filesystem::path> finish(SteadyClock::time_point pictures_end) override {
    return writer_.finish(pictures_end);
  }
  const std::filesystem::path& path() const override { return writer_.path(); }
  SteadyClock::time_point started() const override { return writer_.started(); }
  int audio_tracks() const override { return writer_.audio_tracks(); }

 private:
  Mp4Writer writer_;
};

}  // namespace

nimbra::Expected<std::unique_ptr<RecordingWriter>> open_mp4_writer(const std::filesystem::path& folder,
                                                                   RecordingMode mode, std::uint32_t width,
                                                                   std::uint32_t height, std::uint32_t bit_rate,
                                                                   int audio_tracks,
                                                                   const WriterEnvironment& environment) {
  auto writer = Mp4Writer::open(folder, mode, width, height, bit_rate, audio_tracks, environment);
  if (!writer) return nimbra::make_error(writer.error());
  return std::unique_ptr<RecordingWriter>(std::make_unique<Mp4RecordingWriter>(std::move(*writer)));
}

}  // namespace corvane
