#include "recording/clip_join.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "recording/clip_meta.h"
#include "recording/recording_files.h"
#include "recording/tests/media_probe.h"
#include "recording/tests/sample_media.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using nimbra::Json;

// Joins of segments written by the recorder's own writer, on a fake clock.
class ClipJoinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(segments);
    fs::create_directories(join_folder);
    fs::create_directories(output);
  }
  void TearDown() override { fs::remove_all(folder); }

  // A 2-second segment of `width` × `height` pictures with one audio track.
  fs::path segment(std::uint32_t width = kWidth, std::uint32_t height = kHeight) {
    SteadyClock::time_point stamp = SteadyClock::time_point(std::chrono::hours(1));
    WriterEnvironment environment;
    environment.now = [&stamp] { return stamp; };
    environment.backoff = &backoff;
    auto writer = Mp4Writer::open(segments, RecordingMode::Clips, width, height, 1'000'000, 1, environment);
    EXPECT_TRUE(writer.ok()) << writer.error();
    std::vector<std::uint8_t> bgra(std::size_t{width} * height * 4, 90);
    for (int frame = 0; frame < 60; ++frame) {
      EXPECT_TRUE(writer->write_video(width == kWidth ? picture(frame) : bgra, width, height).ok());
      writer->write_audio(sine(std::int64_t{frame} * kAudioFramesPerPicture, true, true));
      stamp += kFrameInterval;
    }
    auto finished = writer->finish();
    EXPECT_TRUE(finished.ok()) << finished.error();
    return *finished;
  }
  fs::path garbage() {
    fs::path path = segments / ("garbage-" + std::to_string(garbage_count++) + ".mp4");
    std::ofstream(path) << std::string(4096, 'x');
    return path;
  }

  ClipJoinJob job(std::vector<fs::path> parts) {
    ClipJoinJob job;
    job.segments = std::move(parts);
    job.join_folder = join_folder;
    job.output_folder = output;
    job.events = [this](const std::string& name, const Json& payload) {
      EXPECT_EQ(name, kRecordingFileEvent);
      events.push_back(payload);
    };
    return job;
  }
  std::vector<std::string> output_files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(output)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path saved_clip() {
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(events.back()["ok"], true) << events.back().dump();
    return events.back()["path"].get<std::string>();
  }

  fs::path folder = fs::temp_directory_path() / ("corvane-clip-join-" + std::to_string(::getpid()));
  fs::path segments = folder / "segments";
  fs::path join_folder = folder / "join";
  fs::path output = folder / "user";
  EncoderBackoff backoff;
  std::vector<Json> events;
  int garbage_count = 0;
};

// The earliest start and the latest end of a file's packets, in seconds.
std::pair<double, double> packet_span(const fs::path& file) {
  double start = 1e9;
  double end = -1e9;
  Json packets = probe(file, "-show_entries packet=pts_time,duration_time")["packets"];
  for (const Json& packet : packets) {
    double at = std::stod(packet.value("pts_time", "0"));
    start = std::min(start, at);
    end = std::max(end, at + std::stod(packet.value("duration_time", "0")));
  }
  return {start, end};
}

std::vector<double> video_times(const fs::path& file) {
  std::vector<double> times;
  Json packets = probe(file, "-select_streams v:0 -show_entries packet=pts_time")["packets"];
  for (const Json& packet : packets) {
    times.push_back(std::stod(packet["pts_time"].get<std::string>()));
  }
  return times;
}

TEST_F(ClipJoinTest, ThreeSegmentsFollowEachOtherInOnePlayableClip) {
  std::vector<fs::path> parts = {segment(), segment(), segment()};
  clip_join_thread(job(parts));
  fs::path clip = saved_clip();
  EXPECT_EQ(clip.parent_path(), output);
  EXPECT_TRUE(clip.filename().string().starts_with(kSavedClipPrefix)) << clip;
  EXPECT_EQ(events[0]["kind"], "clip");
  EXPECT_EQ(events[0]["markers"], 0);
  // One video and one audio track, no sidecar (no markers, no track names),
  // nothing unfinished, and the join folder gone.
  EXPECT_EQ(output_files(), std::vector<std::string>{clip.filename().string()});
  EXPECT_FALSE(fs::exists(join_folder));
  Json streams = probe(clip, "-show_streams")["streams"];
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[0]["codec_name"], "h264");
  EXPECT_EQ(streams[1]["codec_name"], "aac");
  EXPECT_NEAR(std::stod(probe(clip, "-show_format")["format"]["duration"].get<std::string>()), 6.0, 0.2);

  // Each segment starts where the one before ended: its earliest packet (the
  // audio's priming, before the first picture) at that end.
  auto [start, end] = packet_span(parts[0]);
  std::vector<double> segment_times = video_times(parts[0]);
  double lead = segment_times.front() - start;
  std::vector<double> times = video_times(clip);
  std::size_t first_count = segment_times.size();
  ASSERT_EQ(times.size(), 3 * first_count);
  EXPECT_NEAR(times[0], lead, 0.001);
  EXPECT_NEAR(times[first_count], end - start + lead, 0.001);
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  EXPECT_EQ(run(std::string(FFMPEG) + " -v error -i '" + clip.string() + "' -f null - 2>&1"), "");
}

// Which segments make it into the clip, by the count of pictures.
TEST_F(ClipJoinTest, LeavesOutSegmentsThatCannotBeReadOrDiffer) {
  struct Case {
    const char* name;
    std::vector<fs::path> parts;
    std::size_t segments_in_clip;
  };
  fs::path good = segment();
  std::size_t per_segment = video_times(good).size();
  std::vector<Case> cases = {
      {"first garbage", {garbage(), good, good}, 2},
      {"another size", {good, segment(kWidth / 2, kHeight / 2), good}, 2},
      {"another size first", {segment(kWidth / 2, kHeight / 2), good}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    fs::create_directories(join_folder);
    clip_join_thread(job(c.parts));
    fs::path clip = saved_clip();
    EXPECT_EQ(probe(clip, "-show_streams")["streams"].size(), 2u);
    EXPECT_EQ(video_times(clip).size(), c.segments_in_clip * per_segment);
    fs::remove(clip);
  }
}

TEST_F(ClipJoinTest, FailuresLeaveNoFileAndSayTheStep) {
  struct Case {
    const char* name;
    std::vector<fs::path> parts;
    ClipPacketWriter write;
    std::string error_start;
  };
  std::vector<Case> cases = {
      {"no segments", {}, av_interleaved_write_frame, "no buffered footage yet"},
      {"none readable", {garbage(), garbage()}, av_interleaved_write_frame, "no buffered footage yet"},
      {"write fails", {segment()}, [](AVFormatContext*, AVPacket*) { return AVERROR(EIO); }, "clip write: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    fs::create_directories(join_folder);
    clip_join_thread(job(c.parts), c.write);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["kind"], "clip");
    EXPECT_EQ(events[0]["ok"], false);
    EXPECT_FALSE(events[0].contains("path"));
    EXPECT_TRUE(events[0]["error"].get<std::string>().starts_with(c.error_start)) << events[0].dump();
    EXPECT_EQ(output_files(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(join_folder));
  }
}

TEST_F(ClipJoinTest, SidecarNamesTracksAndMarkersAndClipsGetTheirOwnNames) {
  fs::path good = segment();
  ClipJoinJob with_tracks = job({good});
  with_tracks.track_names = audio_track_names(3);
  with_tracks.marker_times = {0.5, 1.25};
  clip_join_thread(with_tracks);
  fs::create_directories(join_folder);
  clip_join_thread(job({good}));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["markers"], 2);
  EXPECT_NE(events[0]["path"], events[1]["path"]);
  fs::path meta = sidecar_path(events[0]["path"].get<std::string>(), "meta.json");
  std::ifstream in(meta);
  Json sidecar = Json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
  EXPECT_EQ(sidecar["kind"], "clip");
  EXPECT_EQ(sidecar["audioTracks"], Json::array({"mix", "mic", "desktop"}));
  EXPECT_EQ(sidecar["markers"].size(), 2u);
  EXPECT_FALSE(fs::exists(sidecar_path(events[1]["path"].get<std::string>(), "meta.json")));
}

}  // namespace
}  // namespace corvane
