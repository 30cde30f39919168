#pragma once

// What the recording tests write: a picture with a bar that moves with the
// frame number and a 440 Hz sine, at 30 pictures a second.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "recording/mp4_writer.h"

namespace corvane {

inline constexpr std::uint32_t kWidth = 320;
inline constexpr std::uint32_t kHeight = 240;
// Blue, green, red, alpha.
inline constexpr std::uint8_t kBackground[4] = {200, 100, 50, 255};
inline constexpr std::chrono::nanoseconds kFrameInterval{33'333'333};
inline constexpr int kAudioFramesPerPicture = 48000 / 30;
inline constexpr double kAmplitude = 10000;

// A picture of one colour with a white bar that moves with the frame number.
inline std::vector<std::uint8_t> picture(int frame) {
  std::vector<std::uint8_t> bgra(std::size_t{kWidth} * kHeight * 4);
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      bool bar = x / 8 == std::uint32_t(frame) % (kWidth / 8) && y < kHeight / 2;
      for (int c = 0; c < 4; ++c) bgra[(y * kWidth + x) * 4 + c] = bar ? 255 : kBackground[c];
    }
  }
  return bgra;
}

// Interleaved stereo sine at 440 Hz starting at stereo frame `first`.
inline std::vector<std::int16_t> sine(std::int64_t first, bool left, bool right) {
  std::vector<std::int16_t> samples(kAudioFramesPerPicture * 2);
  for (int i = 0; i < kAudioFramesPerPicture; ++i) {
    double phase = 2 * std::numbers::pi * 440 * double(first + i) / 48000;
    auto value = static_cast<std::int16_t>(std::lround(kAmplitude * std::sin(phase)));
    samples[2 * i] = left ? value : 0;
    samples[2 * i + 1] = right ? value : 0;
  }
  return samples;
}

// Writes picture `frame`, taken `frame` × 1/30 s after the first, and its
// 1/30 s of sound: a sine on the mix's left
// channel, on both channels of the microphone's track, and silence on the
// desktop's (tracks the file lacks are skipped by the writer).
inline nimbra::Status write_sample_frame(Mp4Writer& writer, int frame) {
  SteadyClock::time_point captured = SteadyClock::time_point(std::chrono::hours(1)) + frame * kFrameInterval;
  if (nimbra::Status status = writer.write_video(picture(frame), kWidth, kHeight, captured); !status) return status;
  std::int64_t first = std::int64_t{frame} * kAudioFramesPerPicture;
  writer.write_audio(sine(first, true, false));
  writer.write_track_audio(0, sine(first, true, true));
  writer.write_track_audio(1, sine(first, false, false));
  return {};
}

}  // namespace corvane
