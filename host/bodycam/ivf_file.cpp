#include "bodycam/ivf_file.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace corvane {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kHeaderSize = 32;
constexpr std::streamoff kFrameCountAt = 24;

template <std::size_t N>
void put_le(std::array<char, N>& bytes, std::size_t at, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

fs::path part_path(const fs::path& path) { return fs::path(path.string() + ".part"); }

nimbra::Error file_error(const std::string& step, const fs::path& path) {
  return nimbra::make_error(step + " " + path.string() + ": " + std::strerror(errno));
}

}  // namespace

nimbra::Expected<IvfFile> IvfFile::create(fs::path path, std::uint32_t width, std::uint32_t height,
                                          std::uint32_t frame_rate) {
  std::ofstream out(part_path(path), std::ios::binary | std::ios::trunc);
  if (!out) return file_error("create", part_path(path));
  std::array<char, kHeaderSize> header{};
  std::memcpy(header.data(), "DKIF", 4);
  put_le(header, 4, 0, 2);  // version
  put_le(header, 6, kHeaderSize, 2);
  std::memcpy(header.data() + 8, "VP80", 4);
  put_le(header, 12, width, 2);
  put_le(header, 14, height, 2);
  // The time base is 1 / frame_rate: a rate of frame_rate over a scale of 1.
  put_le(header, 16, frame_rate, 4);
  put_le(header, 20, 1, 4);
  out.write(header.data(), header.size());
  if (!out) return file_error("write", part_path(path));
  return IvfFile(std::move(path), std::move(out));
}

nimbra::Status IvfFile::write_frame(std::span<const std::uint8_t> data, std::int64_t pts) {
  std::array<char, 12> header{};
  put_le(header, 0, data.size(), 4);
  put_le(header, 4, static_cast<std::uint64_t>(pts), 8);
  out_.write(header.data(), header.size());
  out_.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!out_) return file_error("write", part_path(path_));
  ++frames_;
  return {};
}

nimbra::Status IvfFile::finish() {
  std::array<char, 4> count{};
  put_le(count, 0, frames_, 4);
  out_.seekp(kFrameCountAt);
  out_.write(count.data(), count.size());
  out_.close();
  if (!out_) return file_error("write", part_path(path_));
  std::error_code error;
  fs::rename(part_path(path_), path_, error);
  if (error) return nimbra::make_error("rename " + part_path(path_).string() + ": " + error.message());
  return {};
}

}  // namespace corvane
