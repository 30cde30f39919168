#include "recording/recording_files.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace corvane {
namespace {

std::tm local_time(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  return local;
}

TEST(RecordingFilesTest, StampIsTheLocalDateAndTimeAndACounter) {
  struct Case {
    std::tm local;
    std::uint64_t counter;
    const char* stamp;
  } cases[] = {
      {local_time(2024, 3, 9, 7, 5, 2), 0, "20240309-070502-0000"},
      {local_time(1999, 12, 31, 23, 59, 59), 42, "19991231-235959-0042"},
      {local_time(2030, 1, 1, 0, 0, 0), 9999, "20300101-000000-9999"},
      {local_time(2030, 1, 1, 0, 0, 0), 12345, "20300101-000000-12345"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_file_stamp(c.local, c.counter), c.stamp);
}

TEST(RecordingFilesTest, StampsTakenInOneSecondDifferByTheirCounter) {
  std::set<std::string> stamps;
  for (int i = 0; i < 50; ++i) {
    std::string stamp = file_stamp();
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{8}-\d{6}-\d{4,})"))) << stamp;
    stamps.insert(stamp.substr(16));
  }
  EXPECT_EQ(stamps.size(), 50u);
}

TEST(RecordingFilesTest, ModeIsAnExactMatchOfDashcamOrClips) {
  struct Case {
    const char* mode;
    RecordingMode kind;
  } cases[] = {{"dashcam", RecordingMode::Dashcam},
               {"clips", RecordingMode::Clips},
               {"continuous", RecordingMode::Continuous},
               {"manual", RecordingMode::Continuous},
               {"Dashcam", RecordingMode::Continuous},
               {"clips ", RecordingMode::Continuous},
               {"", RecordingMode::Continuous}};
  for (const Case& c : cases) EXPECT_EQ(recording_mode_of(c.mode), c.kind) << c.mode;
}

TEST(RecordingFilesTest, NamesCarryTheirKindsPrefix) {
  const std::string stamp = "20240309-070502-0007";
  EXPECT_EQ(recording_file_name(RecordingMode::Continuous, stamp), "bodycam-20240309-070502-0007.mp4");
  EXPECT_EQ(recording_file_name(RecordingMode::Dashcam, stamp), "bodycam-20240309-070502-0007.mp4");
  EXPECT_EQ(recording_file_name(RecordingMode::Clips, stamp), "bodycam-clipbuf-20240309-070502-0007.mp4");
  EXPECT_EQ(saved_clip_file_name(stamp), "bodycam-clip-20240309-070502-0007.mp4");
}

TEST(RecordingFilesTest, SidecarsAndPartFilesAppendToTheFileName) {
  struct Case {
    std::filesystem::path video;
    std::string name;
    std::filesystem::path sidecar;
  } cases[] = {
      {"/clips/bodycam-1.mp4", "meta.json", "/clips/bodycam-1.mp4.meta.json"},
      {"/clips/bodycam-1.mp4", "edit.json", "/clips/bodycam-1.mp4.edit.json"},
      {"/my.clips/a", "meta.json", "/my.clips/a.meta.json"},
      {"relative/b.mp4", "meta.json", "relative/b.mp4.meta.json"},
  };
  for (const Case& c : cases) EXPECT_EQ(sidecar_path(c.video, c.name), c.sidecar);
  EXPECT_EQ(part_path("/clips/bodycam-1.mp4"), std::filesystem::path("/clips/bodycam-1.mp4.part"));
}

}  // namespace
}  // namespace corvane
