#pragma once

// Pictures for the recording benchmarks.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace corvane {

// `count` frames of FFmpeg's moving test pattern (gradients, a moving
// square, text and a running clock) at 30 a second, as BGRA; made before a
// benchmark's clock runs. Empty when ffmpeg fails.
inline std::vector<std::vector<std::uint8_t>> test_pattern_pictures(std::uint32_t width, std::uint32_t height,
                                                                    int count) {
  std::string command = std::string(FFMPEG) + " -v error -f lavfi -i testsrc2=size=" + std::to_string(width) + "x" +
                        std::to_string(height) + ":rate=30 -frames:v " + std::to_string(count) +
                        " -pix_fmt bgra -f rawvideo -";
  std::vector<std::vector<std::uint8_t>> pictures;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return pictures;
  std::vector<std::uint8_t> picture(std::size_t{width} * height * 4);
  while (std::fread(picture.data(), 1, picture.size(), pipe) == picture.size()) pictures.push_back(picture);
  ::pclose(pipe);
  return pictures;
}

}  // namespace corvane
