// The recorder loop with the real writer, on a fake clock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "app/error_reports.h"
#include "recording/fragmented_mp4.h"
#include "recording/recorder_loop.h"
#include "recording/recording_files.h"
#include "recording/tests/fake_recording_writer.h"
#include "recording/tests/media_probe.h"
#include "recording/tests/sample_media.h"
#include "recording/tests/sample_recorder.h"
#include "recording/watermark.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nimbra::Json;

class RecorderLoopFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder);
    status = std::make_unique<RecorderStatus>(fake_environment(clock, lines));
  }
  void TearDown() override { fs::remove_all(folder); }

  void start(const RecordingConfig& config) {
    run = std::make_unique<RecorderRun>(config, config.folder, markers, *status, sink, parts);
  }
  // `count` pictures 1/30 s apart from the clock's time on.
  void frames(int count) {
    for (int i = 0; i < count; ++i, clock += kFrameInterval) {
      ASSERT_TRUE(run->pass({RecorderFrame{picture(written++), kWidth, kHeight, std::nullopt}, false}));
    }
  }
  std::vector<std::string> files_in(const fs::path& where) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(where)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder = fs::temp_directory_path() / ("corvane-loop-files-" + std::to_string(::getpid()));
  SteadyClock::time_point clock{3h};
  int written = 0;
  std::vector<LogLine> lines;
  std::vector<std::pair<std::string, Json>> events;
  RecorderEventSink sink = [this](const std::string& name, const Json& payload) { events.emplace_back(name, payload); };
  RecorderLoopParts parts;
  MarkerList markers;
  std::unique_ptr<RecorderStatus> status;
  std::unique_ptr<RecorderRun> run;
};

TEST_F(RecorderLoopFilesTest, ADashcamRunOfThreeFilesAnnouncesEachAndEachPlays) {
  RecordingConfig config;
  config.mode = "dashcam";
  config.folder = folder.string();
  config.split_minutes = 1;
  start(config);
  const SteadyClock::time_point start = clock;
  frames(10);
  clock = start + 60s;
  frames(8);
  clock = start + 120s;
  frames(5);
  EXPECT_FALSE(run->pass({RecorderStop{}, false}));
  run->end();

  ASSERT_EQ(events.size(), 3u);
  // The frame that finds a file past its length begins the next.
  const char* frame_counts[] = {"10", "8", "5"};
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].first, "recording-file");
    EXPECT_EQ(events[i].second["ok"], true);
    fs::path video = events[i].second["path"].get<std::string>();
    EXPECT_EQ(video.parent_path(), folder);
    EXPECT_TRUE(is_recording_file_name(video.filename().string())) << video;
    Json streams = probe(video, "-count_frames -show_streams")["streams"];
    ASSERT_EQ(streams.size(), 1u) << video;
    EXPECT_EQ(streams[0]["codec_name"], "h264");
    EXPECT_EQ(streams[0]["nb_read_frames"], frame_counts[i]) << video;
  }
  EXPECT_EQ(files_in(folder).size(), 3u);
  EXPECT_TRUE(lines.empty());
}

TEST_F(RecorderLoopFilesTest, AFolderThatCanNeverBeWrittenGivesUpAfterFiveOpens) {
  std::ofstream(folder / "file") << "in the way";
  RecordingConfig config;
  config.mode = "continuous";
  config.folder = (folder / "file" / "recordings").string();
  start(config);
  bool running = true;
  for (int open = 0; open < 5; ++open, clock += 1s) {
    running = run->pass({RecorderFrame{picture(0), kWidth, kHeight, std::nullopt}, false});
  }
  EXPECT_FALSE(running);
  run->end();

  ASSERT_EQ(lines.size(), 6u);
  for (int open = 0; open < 5; ++open) {
    EXPECT_EQ(lines[open], std::make_pair(kDiagWarning, std::string("open failed: avio_open: Not a directory")));
  }
  EXPECT_EQ(lines[5], std::make_pair(kDiagError, std::string("giving up after 5 failed opens")));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "recording-ended");
  EXPECT_EQ(events[0].second, Json({{"error", "avio_open: Not a directory"}}));
}

TEST_F(RecorderLoopFilesTest, AFileLeftUnfinishedIsRepairedBeforeTheFirstOpen) {
  auto [child, part] = start_recorder(folder, "20", true);
  ASSERT_GT(child, 0);
  ASSERT_FALSE(part.empty());
  bool written_out = false;
  for (auto deadline = std::chrono::steady_clock::now() + 60s;
       !written_out && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
    auto scan = scan_fragmented_mp4(part);
    written_out = scan && scan->fragments.size() >= 2;
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_TRUE(written_out);

  // What the folder held when the first writer opened.
  std::vector<std::string> at_open;
  parts.open_writer = [&](const fs::path& where, RecordingMode mode, std::uint32_t width, std::uint32_t height,
                          std::uint32_t bit_rate, int audio_tracks, const WriterEnvironment& environment) {
    if (at_open.empty()) at_open = files_in(where);
    return open_mp4_writer(where, mode, width, height, bit_rate, audio_tracks, environment);
  };
  RecordingConfig config;
  config.mode = "continuous";
  config.folder = folder.string();
  start(config);
  frames(3);
  run->end();

  fs::path repaired = part.parent_path() / part.stem();
  EXPECT_EQ(at_open, (std::vector<std::string>{repaired.filename().string(),
                                               sidecar_path(repaired, "meta.json").filename().string()}));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].second["ok"], true);
}

TEST_F(RecorderLoopFilesTest, WithTheOverlayOnTheRecordedPicturesCarryTheBrackets) {
  parts.make_watermark = watermark_maker();
  RecordingConfig config;
  config.mode = "continuous";
  config.folder = folder.string();
  config.overlay = true;
  config.overlay_name = "Unit 12";
  start(config);
  frames(3);
  EXPECT_FALSE(run->pass({RecorderStop{}, false}));
  run->end();
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].second["ok"], true);

  std::string bgra = corvane::run(std::string(FFMPEG) + " -v error -i '" + events[0].second["path"].get<std::string>() +
                                  "' -frames:v 1 -f rawvideo -pix_fmt bgra -");
  ASSERT_EQ(bgra.size(), std::size_t{kWidth} * kHeight * 4);
  auto pixel = [&](int x, int y) { return &bgra[(std::size_t(y) * kWidth + x) * 4]; };
  // At 320 × 240 the brackets' bars are 2 pixels thick, 6 from the edges:
  // white at 0.85 over the background's blue 200, green 100 and red 50.
  for (auto [x, y] : {std::pair{10, 6}, {6, 10}, {308, 6}, {312, 10}, {10, 232}, {6, 228}, {308, 232}, {312, 228}}) {
    for (int c = 0; c < 3; ++c) EXPECT_GE(std::uint8_t(pixel(x, y)[c]), 210) << x << "," << y << " byte " << c;
  }
  EXPECT_LT(std::uint8_t(pixel(160, 200)[2]), 80);
}

}  // namespace
}  // namespace corvane
