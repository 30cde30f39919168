#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "clips/clips_state.h"

namespace corvane {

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
