#include "recording/recorder_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "app/error_reports.h"
#include "recording/audio_interleave.h"
#include "recording/tests/fake_recording_writer.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nimbra::Json;

RecorderFrame frame_of(std::uint32_t width = 64, std::uint32_t height = 36) {
  return {std::vector<std::uint8_t>(std::size_t{width} * height * 4), width, height, std::nullopt};
}

RecordingConfig config_of(const std::string& mode) {
  RecordingConfig config;
  config.mode = mode;
  return config;
}

// The loop is driven a pass at a time on the test's thread, on a fake clock.
class RecorderLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder);
    parts.open_writer = writers.opener();
    parts.clip_folder = folder / "clip-buffer";
    parts.index_segment = fake_segment_index;
    parts.remove_recording = [this](const nimbra::OwnFolder& where, const nimbra::OwnFolder::File& file) {
      removed.push_back(where.path() / file.name);
      return nimbra::Status();
    };
    status = std::make_unique<RecorderStatus>(fake_environment(clock, lines));
  }
  void TearDown() override { fs::remove_all(folder); }

  void start(const RecordingConfig& config) {
    run = std::make_unique<RecorderRun>(config, folder, markers, *status, sink, parts);
  }
  // Audio sources that start, the microphone and desktop audio.
  void with_audio_sources() {
    parts.start_audio = [this](bool loopback) -> nimbra::Expected<std::unique_ptr<AudioSource>> {
      auto source = std::make_unique<FakeAudioSource>(loopback ? desktop_stopped : mic_stopped);
      (loopback ? desktop : mic) = source.get();
      return std::unique_ptr<AudioSource>(std::move(source));
    };
  }
  // A dashcam recording whose first file has reached its length.
  void start_dashcam_file_of_a_minute() {
    RecordingConfig config = config_of("dashcam");
    config.split_minutes = 1;
    start(config);
    frame();
    clock += 1min;
  }
  bool frame(RecorderFrame picture = frame_of()) { return run->pass({std::move(picture), false}); }
  bool idle() { return run->pass({std::nullopt, false}); }
  void mark_at(SteadyClock::duration since_start) {
    std::lock_guard lock(markers.mutex);
    markers.markers.push_back(kStart + since_start);
  }
  std::vector<std::string> event_names() const {
    std::vector<std::string> names;
    for (const auto& [name, payload] : events) names.push_back(name);
    return names;
  }
  Json sidecar_of(const fs::path& video) {
    std::ifstream in(sidecar_path(video, "meta.json"));
    if (!in) return nullptr;
    return Json::parse(in);
  }

  static constexpr SteadyClock::time_point kStart{10h};
  fs::path folder = fs::temp_directory_path() / ("corvane-recorder-loop-" + std::to_string(::getpid()));
  SteadyClock::time_point clock = kStart;
  std::vector<LogLine> lines;
  std::vector<std::pair<std::string, Json>> events;
  RecorderEventSink sink = [this](const std::string& name, const Json& payload) { events.emplace_back(name, payload); };
  std::vector<fs::path> removed;
  FakeWriters writers;
  RecorderLoopParts parts;
  MarkerList markers;
  std::unique_ptr<RecorderStatus> status;
  std::unique_ptr<RecorderRun> run;
  FakeAudioSource* mic = nullptr;
  FakeAudioSource* desktop = nullptr;
  bool mic_stopped = false;
  bool desktop_stopped = false;
};

TEST_F(RecorderLoopTest, FiveFailedOpensASecondApartGiveUpWithTheLastError) {
  writers.open_errors = {"avio_open: Permission denied", "avio_open: Permission denied", "avio_open: Permission denied",
                         "avio_open: Permission denied", "avio_open: No space left on device"};
  start(config_of("continuous"));
  for (int open = 1; open <= 5; ++open) {
    // A frame before the retry time is dropped without an open.
    if (open > 1) {
      clock += 999ms;
      EXPECT_TRUE(frame());
      EXPECT_EQ(writers.opens.size(), std::size_t(open - 1));
      clock += 1ms;
    }
    EXPECT_EQ(frame(), open < 5) << open;
    ASSERT_EQ(writers.opens.size(), std::size_t(open));
    EXPECT_EQ(writers.opens.back().at, kStart + std::chrono::seconds(open - 1));
  }
  run->end();

  std::vector<LogLine> expected(4, {kDiagWarning, "open failed: avio_open: Permission denied"});
  expected.push_back({kDiagWarning, "open failed: avio_open: No space left on device"});
  expected.push_back({kDiagError, "giving up after 5 failed opens"});
  EXPECT_EQ(lines, expected);
  ASSERT_EQ(event_names(), std::vector<std::string>{"recording-ended"});
  // The disk filled up: the member is told where, and how much room is left.
  const Json& ended = events[0].second;
  EXPECT_EQ(ended["error"], "avio_open: No space left on device");
  EXPECT_EQ(ended["diskFull"]["folder"], folder.string());
  EXPECT_TRUE(ended["diskFull"]["freeBytes"].is_number_unsigned()) << ended.dump();
}

TEST_F(RecorderLoopTest, AnOpenThatSucceedsBeforeTheFifthStartsTheCountAgain) {
  writers.open_errors = {"a", "b", "c", "d"};
  start(config_of("continuous"));
  for (int open = 0; open < 5; ++open, clock += 1s) EXPECT_TRUE(frame());
  ASSERT_EQ(writers.files.size(), 1u);
  writers.open_errors = {"e", "f", "g", "h"};
  writers.write_error = "encoder broke";
  for (int write = 0; write < 30; ++write) frame();
  // The first of these waits for the retry time.
  for (int open = 0; open < 6; ++open, clock += 1s) EXPECT_TRUE(frame());
  EXPECT_EQ(writers.files.size(), 2u);
}

TEST_F(RecorderLoopTest, ThirtyFailedWritesInARowGiveTheFileUpAndANewOneOpensASecondLater) {
  start(config_of("continuous"));
  writers.write_error = "avcodec_send_frame: Invalid argument";
  for (int write = 1; write < 30; ++write) frame();
  EXPECT_TRUE(lines.empty());
  // One success starts the count again.
  writers.write_error.reset();
  frame();
  writers.write_error = "avcodec_send_frame: Invalid argument";
  for (int write = 1; write < 30; ++write) frame();
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(frame());
  EXPECT_EQ(lines, (std::vector<LogLine>{
                       {kDiagWarning, "30 writes failed in a row, reopening: avcodec_send_frame: Invalid argument"}}));
  ASSERT_EQ(writers.files.size(), 1u);
  EXPECT_TRUE(writers.files[0]->dropped_unfinished);

  writers.write_error.reset();
  clock += 999ms;
  frame();
  EXPECT_EQ(writers.opens.size(), 1u);
  clock += 1ms;
  frame();
  ASSERT_EQ(writers.files.size(), 2u);
  EXPECT_EQ(writers.files[1]->frames, 1);
  run->end();
  ASSERT_EQ(event_names(), std::vector<std::string>{"recording-file"});
  EXPECT_EQ(events[0].second["path"], writers.files[1]->path.string());
}

TEST_F(RecorderLoopTest, FilesRotateOnlyWhenAFrameArrivesAfterTheirLength) {
  struct Case {
    const char* mode;
    std::uint32_t split_minutes;
    // The frames' times after the first; each is followed by idle passes
    // up to the next.
    std::vector<SteadyClock::duration> frames;
    std::size_t files;
  } cases[] = {
      {"dashcam", 5, {4min, 4min + 59s}, 1},
      {"dashcam", 5, {5min}, 2},
      {"dashcam", 0, {59s, 60s, 119s, 120s}, 3},
      {"dashcam", 1, {5min}, 2},
      {"continuous", 5, {1h, 2h}, 1},
      {"clips", 0, {1s, 2s, 3s, 4s}, 3},
  };
  for (const Case& c : cases) {
    writers = FakeWriters();
    events.clear();
    clock = kStart;
    RecordingConfig config = config_of(c.mode);
    config.split_minutes = c.split_minutes;
    start(config);
    frame();
    for (SteadyClock::duration at : c.frames) {
      // Pictures pause: the passes without a frame rotate nothing.
      std::size_t files = writers.files.size();
      while (clock + 30s < kStart + at) {
        clock += 30s;
        idle();
      }
      ASSERT_EQ(writers.files.size(), files) << c.mode;
      clock = kStart + at;
      frame();
    }
    EXPECT_EQ(writers.files.size(), c.files) << c.mode << " " << c.split_minutes;
    run->end();
    std::size_t announced = std::string(c.mode) == "clips" ? 0 : c.files;
    EXPECT_EQ(events.size(), announced) << c.mode << " " << c.split_minutes;
  }
}

TEST_F(RecorderLoopTest, ADashcamRotationAnnouncesTheFileAndOpensTheNextAtOnce) {
  start_dashcam_file_of_a_minute();
  frame(frame_of(80, 40));
  ASSERT_EQ(writers.files.size(), 2u);
  EXPECT_TRUE(writers.files[0]->finished);
  // The frame that finds the file past its length begins the next.
  EXPECT_EQ(writers.files[0]->frames, 1);
  EXPECT_EQ(writers.files[1]->frames, 1);
  EXPECT_EQ(writers.opens[1].at, kStart + 1min);
  EXPECT_EQ(writers.opens[1].width, 80u);
  ASSERT_EQ(event_names(), std::vector<std::string>{"recording-file"});
  EXPECT_EQ(events[0].second, Json({{"path", writers.files[0]->path.string()}, {"kind", "recording"}, {"ok", true}}));
}

TEST_F(RecorderLoopTest, TheDiskCapIsAppliedAfterEachDashcamRotation) {
  fs::path old = folder / "bodycam-20200101-000000-0000.mp4";
  std::ofstream(old).close();
  fs::resize_file(old, 2 * 1'048'576);
  for (const char* mode : {"continuous", "dashcam"}) {
    RecordingConfig config = config_of(mode);
    config.disk_cap_mb = 1;
    start(config);
    frame();
    clock += 1min;
    frame();
    EXPECT_EQ(removed.empty(), std::string(mode) == "continuous") << mode;
  }
  EXPECT_EQ(removed.front(), old);
}

TEST_F(RecorderLoopTest, RotationFailuresAreLoggedAndTheNextFrameOpens) {
  start_dashcam_file_of_a_minute();
  writers.finish_error = "av_write_trailer: I/O error";
  writers.open_errors = {"avio_open: No space left on device"};
  frame();
  EXPECT_EQ(lines, (std::vector<LogLine>{{kDiagError, "rotate finalize failed: av_write_trailer: I/O error"},
                                         {kDiagError, "rotate open failed: avio_open: No space left on device"}}));
  EXPECT_TRUE(events.empty());
  writers.finish_error.reset();
  // No retry time holds the next frame back.
  frame();
  EXPECT_EQ(writers.files.size(), 2u);
}

TEST_F(RecorderLoopTest, AStoppedRecordingAnnouncesItsLastFileWhetherOrNotItFinished) {
  start(config_of("continuous"));
  frame();
  EXPECT_FALSE(run->pass({RecorderStop{}, false}));
  writers.finish_error = "rename: Permission denied";
  run->end();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].second, Json({{"path", writers.files[0]->path.string()},
                                    {"kind", "recording"},
                                    {"ok", false},
                                    {"error", "rename: Permission denied"}}));
  // A closed channel ends the loop as Stop does; nothing open, nothing sent.
  events.clear();
  start(config_of("continuous"));
  EXPECT_FALSE(run->pass({std::nullopt, true}));
  run->end();
  EXPECT_TRUE(events.empty());
}

TEST_F(RecorderLoopTest, ClipsModeWritesTwoSecondSegmentsInItsPrivateFolder) {
  start(config_of("clips"));
  EXPECT_EQ(fs::status(parts.clip_folder).permissions(), fs::perms::owner_all);
  frame();
  clock += 2s;
  frame();
  ASSERT_EQ(writers.files.size(), 2u);
  EXPECT_TRUE(writers.files[0]->finished);
  EXPECT_EQ(writers.opens[0].folder, parts.clip_folder);
  EXPECT_EQ(writers.opens[0].mode, RecordingMode::Clips);
  run->end();
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(fs::exists(sidecar_path(writers.files[0]->path, "meta.json")));
}

TEST_F(RecorderLoopTest, TheBitRateFollowsThePictureSizeUnlessSet) {
  struct Case {
    std::uint32_t kbps, width, height, bits;
  } cases[] = {
      {0, 1280, 720, 4'000'000},
      {0, 1920, 1080, 6'220'800},
      {0, 3840, 2160, 24'883'200},
      {0, 7680, 4320, 40'000'000},
      {4'294'967'295, 1280, 720, 4'294'967'295},
  };
  for (const Case& c : cases) {
    writers = FakeWriters();
    RecordingConfig config = config_of("continuous");
    config.bitrate_kbps = c.kbps;
    start(config);
    // The fake writer needs no picture bytes.
    frame({{}, c.width, c.height, std::nullopt});
    ASSERT_EQ(writers.opens.size(), 1u);
    EXPECT_EQ(writers.opens[0].bit_rate, c.bits) << c.width << "x" << c.height;
  }
}

TEST_F(RecorderLoopTest, MarkersBecomeTimesInTheFileTheyFallIn) {
  start(config_of("continuous"));
  // Set before any file is open: kept for the first one, at 0 or later.
  mark_at(-5s);
  idle();
  clock += 3s;
  frame();
  fs::path video = writers.files[0]->path;
  EXPECT_EQ(sidecar_of(video), Json::parse(R"({"v":1,"kind":"recording","markers":[{"t":0}]})"));
  mark_at(3s + 5s);
  mark_at(3s + 12345600us);
  idle();
  EXPECT_EQ(sidecar_of(video), Json::parse(R"({"v":1,"kind":"recording","markers":[{"t":0},{"t":5},{"t":12.346}]})"));
  EXPECT_TRUE(markers.markers.empty());
}

TEST_F(RecorderLoopTest, TheSidecarNamesTheTracksTheOpenFileHas) {
  with_audio_sources();
  RecordingConfig config = config_of("continuous");
  config.include_mic = config.include_desktop_audio = config.separate_audio_tracks = true;
  start(config);
  frame();
  ASSERT_EQ(writers.opens[0].audio_tracks, 3);
  // Written as the file starts, before any marker.
  EXPECT_EQ(sidecar_of(writers.files[0]->path),
            Json::parse(R"({"v":1,"kind":"recording","markers":[],"audioTracks":["mix","mic","desktop"]})"));
  run->end();
  EXPECT_TRUE(mic_stopped);
  EXPECT_TRUE(desktop_stopped);

  // A file whose extra tracks could not be added claims none.
  writers.tracks_given = 1;
  start(config);
  frame();
  fs::path video = writers.files[1]->path;
  EXPECT_EQ(sidecar_of(video), nullptr);
  mark_at(1s);
  idle();
  EXPECT_EQ(sidecar_of(video), Json::parse(R"({"v":1,"kind":"recording","markers":[{"t":1}]})"));
}

TEST_F(RecorderLoopTest, TheTrackLayoutFollowsTheSourcesThatStarted) {
  struct Case {
    bool mic, desktop, separate;
    bool desktop_fails;
    int tracks;
    std::vector<LogLine> lines;
  } cases[] = {
      {true, true, true, false, 3, {}},
      {true, true, false, false, 1, {}},
      {true, false, true, false, 1, {}},
      {false, false, true, false, 0, {}},
      {true, true, true, true, 1, {{kDiagWarning, "desktop-audio capture failed: spawn audio: no device"}}},
  };
  for (const Case& c : cases) {
    writers = FakeWriters();
    lines.clear();
    with_audio_sources();
    if (c.desktop_fails) {
      AudioSourceStarter started = parts.start_audio;
      parts.start_audio = [started](bool loopback) -> nimbra::Expected<std::unique_ptr<AudioSource>> {
        if (loopback) return nimbra::make_error("spawn audio: no device");
        return started(loopback);
      };
    }
    RecordingConfig config = config_of("continuous");
    config.include_mic = c.mic;
    config.include_desktop_audio = c.desktop;
    config.separate_audio_tracks = c.separate;
    start(config);
    frame();
    EXPECT_EQ(writers.opens[0].audio_tracks, c.tracks) << c.mic << c.desktop << c.separate;
    EXPECT_EQ(lines, c.lines);
  }
  // Without a starter, as in this build, no source starts and nothing is said.
  writers = FakeWriters();
  parts.start_audio = nullptr;
  lines.clear();
  RecordingConfig config = config_of("continuous");
  config.include_mic = config.include_desktop_audio = true;
  start(config);
  frame();
  EXPECT_EQ(writers.opens[0].audio_tracks, 0);
  EXPECT_TRUE(lines.empty());
}

// A file's sound is what was captured from its first picture on: the
// microphone's device began a second before the file. While the file is
// open its sound goes as far as its newest picture, and at the stop as far
// as that picture lasts (the step before it, a frame at most), in whole AAC
// frames.
TEST_F(RecorderLoopTest, AFilesSoundBeginsWithItsFirstPictureAndEndsWithTheFile) {
  with_audio_sources();
  RecordingConfig config = config_of("continuous");
  config.include_mic = true;
  start(config);
  mic->deliver(kStart - 1s, std::vector<std::int16_t>(96000, 7));
  mic->deliver(kStart - 1s, std::vector<std::int16_t>(48000, 1));
  frame();
  clock += 50ms;
  frame();
  EXPECT_EQ(writers.files[0]->mix, std::vector<std::int16_t>(4800, 1));
  clock += 50ms;
  EXPECT_FALSE(run->pass({RecorderStop{}, false}));
  run->end();
  // The last picture lasts a frame: 83 ms, to the nearest whole AAC frame
  // 4 of 1024 frames.
  EXPECT_EQ(writers.files[0]->mix, std::vector<std::int16_t>(4 * 2048, 1));
  EXPECT_EQ(writers.files[0]->pictures_end, kStart + 50ms + std::chrono::nanoseconds(33'333'333));
}

// A clips-mode recording that was killed left segments in its buffer: any
// recording's start sweeps them, and leaves the member's files alone.
TEST_F(RecorderLoopTest, EveryModeSweepsWhatAKilledClipsRecordingLeftInItsBuffer) {
  for (const char* mode : {"continuous", "dashcam", "clips"}) {
    SCOPED_TRACE(mode);
    fs::path buffer = parts.clip_folder;
    ASSERT_TRUE(make_private_folder(buffer).ok());
    for (const char* name :
         {"bodycam-clipbuf-20260101-120000-0001.mp4", "bodycam-clipbuf-20260101-120000-0002.mp4.part", "notes.txt"}) {
      std::ofstream(buffer / name) << name;
    }
    start(config_of(mode));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(buffer)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
    fs::remove_all(buffer);
  }
}

// The first file waits for the sound to begin, at most a second: pictures
// taken while the device opens, or before its first sound, are dropped.
TEST_F(RecorderLoopTest, TheFirstFileWaitsUpToASecondForItsSoundToBegin) {
  for (bool delivers : {true, false}) {
    SCOPED_TRACE(delivers ? "the device delivers" : "the device never does");
    writers = FakeWriters();
    clock = kStart;
    with_audio_sources();
    RecordingConfig config = config_of("continuous");
    config.include_mic = true;
    start(config);
    mic->open_slowly();
    frame();
    EXPECT_TRUE(writers.opens.empty());
    clock += 300ms;
    if (delivers) mic->deliver(kStart + 200ms, std::vector<std::int16_t>(9600, 1));
    frame({std::vector<std::uint8_t>(16), 2, 2, kStart + 150ms});
    EXPECT_TRUE(writers.opens.empty());
    frame({std::vector<std::uint8_t>(16), 2, 2, kStart + 250ms});
    EXPECT_EQ(writers.opens.size(), delivers ? 1u : 0u);
    clock = kStart + 1s;
    frame();
    ASSERT_EQ(writers.files.size(), 1u);
    // The sound from the file's first picture on.
    if (delivers) {
      EXPECT_EQ(writers.files[0]->mix.size(), 9600u - 4800u);
    }
    run.reset();
  }
}

// A rotated file ends where the picture that begins the next was taken, and
// is finished once the sound up to there has come, however late; the next
// file's sound begins with its own first picture.
TEST_F(RecorderLoopTest, ARotatedFileWaitsForTheSoundOfItsLastMoments) {
  with_audio_sources();
  RecordingConfig config = config_of("dashcam");
  config.split_minutes = 1;
  config.include_mic = true;
  start(config);
  // A picture a second, and the sound in blocks of 2 s after each even second's picture.
  for (int second = 0; second <= 60; ++second) {
    clock = kStart + std::chrono::seconds(second);
    frame();
    if (second > 0 && second % 2 == 0) {
      mic->deliver(kStart, std::vector<std::int16_t>(2 * 96000, static_cast<std::int16_t>(second)));
    }
  }
  ASSERT_EQ(writers.files.size(), 2u);
  EXPECT_FALSE(writers.files[0]->finished);
  EXPECT_EQ(writers.files[0]->mix.size(), 58u * 96000);
  // 60 s to the nearest whole AAC frame reaches 512 frames into the block
  // that ends at 62 s.
  idle();
  EXPECT_FALSE(writers.files[0]->finished);
  clock = kStart + 62s;
  mic->deliver(kStart, std::vector<std::int16_t>(2 * 96000, 62));
  idle();
  EXPECT_TRUE(writers.files[0]->finished);
  EXPECT_EQ(writers.files[0]->pictures_end, kStart + 60s);
  EXPECT_EQ(writers.files[0]->frames, 60);
  EXPECT_EQ(writers.files[0]->mix.size(), 2813u * 2048);
  EXPECT_EQ(writers.files[0]->mix.back(), 62);
  EXPECT_EQ(event_names(), std::vector<std::string>{kRecordingFileEvent});
  // The next file's sound runs on from there, up to its newest picture.
  frame();
  EXPECT_EQ(writers.files[1]->mix, std::vector<std::int16_t>(2 * 96000 - 1024, 62));
}

// Sound that never comes is silence once a closed file has waited 3 s.
TEST_F(RecorderLoopTest, AClosedFileWhoseSoundDoesNotComeIsFinishedWithSilence) {
  with_audio_sources();
  RecordingConfig config = config_of("clips");
  config.include_mic = true;
  start(config);
  frame();
  clock += 2s;
  frame();
  ASSERT_EQ(writers.files.size(), 2u);
  clock += 2999ms;
  idle();
  EXPECT_FALSE(writers.files[0]->finished);
  clock += 1ms;
  idle();
  EXPECT_TRUE(writers.files[0]->finished);
  EXPECT_EQ(writers.files[0]->mix, std::vector<std::int16_t>(94 * 2048, 0));
}

TEST_F(RecorderLoopTest, SoundQueuedAtTheStopGoesIntoTheFile) {
  with_audio_sources();
  RecordingConfig config = config_of("continuous");
  config.include_mic = true;
  start(config);
  frame();
  mic->append(std::vector<std::int16_t>(30, 3));
  clock += 10ms;
  EXPECT_FALSE(run->pass({RecorderStop{}, false}));
  run->end();
  // The rest of its one picture's 1/30 s, in whole AAC frames, is silence.
  std::vector<std::int16_t> expected(2 * 2048, 0);
  std::fill_n(expected.begin(), 30, 3);
  EXPECT_EQ(writers.files[0]->mix, expected);
}

TEST_F(RecorderLoopTest, DroppedFramesAreReportedEveryTenSecondsWhenThereWereAny) {
  start(config_of("continuous"));
  status->dropped_frames = 5;
  clock += 9999ms;
  idle();
  EXPECT_TRUE(lines.empty());
  clock += 1ms;
  idle();
  EXPECT_EQ(lines, (std::vector<LogLine>{{kDiagWarning, "dropped 5 frames in the last 10 s (encoder behind)"}}));
  EXPECT_EQ(status->dropped_frames, 0u);
  clock += 10s;
  idle();
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(RecorderLoopTest, TheWatermarkIsPaintedOnFramesLargeEnoughForIt) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> painted;
  parts.make_watermark = [&](const RecordingConfig& config) -> WatermarkPainter {
    EXPECT_EQ(config.overlay_name, "Unit 12");
    return [&](std::span<std::uint8_t>, std::uint32_t width, std::uint32_t height) {
      painted.emplace_back(width, height);
    };
  };
  RecordingConfig config = config_of("continuous");
  config.overlay_name = "Unit 12";
  start(config);
  frame(frame_of(16, 16));
  EXPECT_TRUE(painted.empty());

  config.overlay = true;
  start(config);
  frame(frame_of(16, 16));
  frame(frame_of(15, 16));
  frame(frame_of(16, 14));
  frame({std::vector<std::uint8_t>(16 * 16 * 4 - 1), 16, 16, std::nullopt});
  EXPECT_EQ(painted, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{16, 16}}));
}

class AudioInterleaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = writers.opener()("/clips", RecordingMode::Continuous, 2, 2, 1, 3, {});
    writer = std::move(*opened);
  }
  FakeAudioSource& add_source(std::vector<std::int16_t> samples) {
    auto source = std::make_unique<FakeAudioSource>(stopped);
    source->append(samples);
    sources.push_back(std::move(source));
    return static_cast<FakeAudioSource&>(*sources.back());
  }
  const FakeFile& file() { return *writers.files[0]; }

  static constexpr SteadyClock::time_point kNow{};
  FakeWriters writers;
  std::unique_ptr<RecordingWriter> writer;
  std::vector<std::unique_ptr<AudioSource>> sources;
  bool stopped = false;
};

TEST_F(AudioInterleaveTest, ALoneSourceGoesWholeIntoTheMix) {
  FakeAudioSource& mic = add_source({1, 2, 3, 4, 5, 6});
  interleave_audio(sources, 1, *writer, kNow, kNow);
  EXPECT_EQ(file().mix, (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(mic.queued(), 0u);
}

TEST_F(AudioInterleaveTest, TwoSourcesMixAtThePaceOfTheSlowerAndClamp) {
  std::vector<std::int16_t> first(960, 30000);
  std::vector<std::int16_t> second(400, 30000);
  second[0] = -30000;
  second[1] = -10000;
  FakeAudioSource& mic = add_source(first);
  FakeAudioSource& desktop = add_source(second);
  interleave_audio(sources, 1, *writer, kNow, kNow);
  ASSERT_EQ(file().mix.size(), 400u);
  EXPECT_EQ(file().mix[0], 0);
  EXPECT_EQ(file().mix[1], 20000);
  EXPECT_EQ(file().mix[2], 32767);
  EXPECT_TRUE(file().extra[0].empty());
  EXPECT_EQ(mic.queued(), 560u);
  EXPECT_EQ(desktop.queued(), 0u);
  desktop.append(std::vector<std::int16_t>(4, -30000));
  desktop.append({-30000, -30000});
  interleave_audio(sources, 1, *writer, kNow, kNow);
  EXPECT_EQ(file().mix.size(), 406u);
  EXPECT_EQ(file().mix.back(), 0);
}

TEST_F(AudioInterleaveTest, ThreeTracksAlsoWriteEachSourceToItsOwn) {
  add_source({1, 2, 3, 4});
  add_source({10, 20});
  interleave_audio(sources, 3, *writer, kNow, kNow);
  EXPECT_EQ(file().mix, (std::vector<std::int16_t>{11, 22}));
  EXPECT_EQ(file().extra[0], (std::vector<std::int16_t>{1, 2}));
  EXPECT_EQ(file().extra[1], (std::vector<std::int16_t>{10, 20}));
}

TEST_F(AudioInterleaveTest, ASilentSourceHoldsEveryTrackBack) {
  FakeAudioSource& mic = add_source({1, 2, 3, 4});
  add_source({});
  interleave_audio(sources, 3, *writer, kNow, kNow);
  EXPECT_TRUE(file().mix.empty());
  EXPECT_TRUE(file().extra[0].empty());
  EXPECT_TRUE(file().extra[1].empty());
  EXPECT_EQ(mic.queued(), 4u);
}

}  // namespace
}  // namespace corvane
