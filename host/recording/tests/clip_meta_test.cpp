#include "recording/clip_meta.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using nimbra::Json;

Json read_json(const fs::path& path) {
  std::ifstream in(path);
  return Json::parse(in);
}

class ClipMetaTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }

  fs::path folder = fs::temp_directory_path() / ("corvane-clip-meta-" + std::to_string(::getpid()));
};

TEST_F(ClipMetaTest, MarkerTimesRoundHalfAwayFromZeroToMilliseconds) {
  struct Case {
    double seconds, stored;
  } cases[] = {{7.0004, 7}, {7.0005, 7.001}, {12.3456, 12.346}, {5.0, 5}, {0, 0}, {0.0005, 0.001}, {2.5e-4, 0}};
  for (const Case& c : cases) EXPECT_EQ(rounded_marker_time(c.seconds), c.stored) << c.seconds;
}

TEST_F(ClipMetaTest, SidecarHoldsVersionKindMarkersAndTrackRolesOnlyWhenNamed) {
  struct Case {
    const char* name;
    std::string kind;
    std::vector<double> markers;
    std::vector<std::string> tracks;
    const char* expected;
  } cases[] = {
      {"recording with two markers, one track",
       kRecordingKind,
       {5.0, 12.3456},
       {},
       R"({"v":1,"kind":"recording","markers":[{"t":5},{"t":12.346}]})"},
      {"three tracks, no markers",
       kRecordingKind,
       {},
       {"mix", "mic", "desktop"},
       R"({"v":1,"kind":"recording","markers":[],"audioTracks":["mix","mic","desktop"]})"},
      {"clip", kClipKind, {0.25, 7.0005}, {}, R"({"v":1,"kind":"clip","markers":[{"t":0.25},{"t":7.001}]})"},
  };
  for (const Case& c : cases) {
    fs::path video = folder / "bodycam-20240309-070502-0000.mp4";
    write_clip_meta(video, c.kind, c.markers, c.tracks);
    EXPECT_EQ(read_json(folder / "bodycam-20240309-070502-0000.mp4.meta.json"), Json::parse(c.expected)) << c.name;
  }
  // Each write replaced the whole file and left no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(ClipMetaTest, AFailedWriteIsReportedAndLeavesNothing) {
  fs::path video = folder / "missing" / "bodycam-1.mp4";
  testing::internal::CaptureStderr();
  write_clip_meta(video, kRecordingKind, {1.0}, {});
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "bodycam recorder: writing marks failed: cannot write " + video.string() +
                ".meta.json: No such file or directory\n");
  EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
}  // namespace corvane
