#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "clips/clips_state.h"
#include "recording/tests/sample_media.h"

namespace corvane {

// The bytes of a small clip the import check takes (a second of 320 × 240
// pictures), made once; `filler` goes into a "free" box after it, which
// players pass over, so that clips of different fillers differ.
inline std::string sample_clip(const std::string& filler = "") {
  static const std::string clip = [] {
    auto folder = std::filesystem::temp_directory_path() / ("corvane-sample-clip-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto writer = Mp4Writer::open(folder, RecordingMode::Continuous, kWidth, kHeight, 1'000'000, 1);
    for (int frame = 0; writer && frame < 30; ++frame) (void)write_sample_frame(*writer, frame);
    auto written = writer ? writer->finish() : nimbra::Expected<std::filesystem::path>(nimbra::make_error("no writer"));
    std::string bytes;
    if (written) {
      std::ifstream in(*written, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove_all(folder);
    return bytes;
  }();
  if (filler.empty()) return clip;
  const std::uint32_t size = static_cast<std::uint32_t>(filler.size() + 8);
  std::string box = {static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                     static_cast<char>(size)};
  return clip + box + "free" + filler;
}

// An open clip folder and a folder beside it, both removed after the test.
class ClipFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(outside);
    folder = std::filesystem::canonical(folder);
    outside = std::filesystem::canonical(outside);
    state.folder = folder;
  }
  void TearDown() override { std::filesystem::remove_all(home); }

  static void write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The names directly in a folder.
  static std::set<std::string> names_in(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
  }

  std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("corvane-clip-folder-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::path folder = home / "Recordings";
  std::filesystem::path outside = home / "elsewhere";
  ClipsState state;
};

}  // namespace corvane
