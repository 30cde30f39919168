#pragma once

#include <nimbra/result.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>

namespace corvane {

// A VP8 stream in an IVF file: a 32-byte header with the picture size and
// time base, then each frame with its size and time. Written under
// `path` + ".part" and given its own name once finished.
class IvfFile {
 public:
  // Times count frames at `frame_rate` per second.
  static nimbra::Expected<IvfFile> create(std::filesystem::path path, std::uint32_t width, std::uint32_t height,
                                          std::uint32_t frame_rate);

  nimbra::Status write_frame(std::span<const std::uint8_t> data, std::int64_t pts);
  // Writes the frame count into the header and moves the file to its name.
  nimbra::Status finish();

  const std::filesystem::path& path() const { return path_; }

 private:
  IvfFile(std::filesystem::path path, std::ofstream out) : path_(std::move(path)), out_(std::move(out)) {}

  std::filesystem::path path_;
  std::ofstream out_;
  std::uint32_t frames_ = 0;
};

}  // namespace corvane
