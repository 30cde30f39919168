#include "recording/clip_join.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

#include "recording/clip_meta.h"
#include "recording/recording_files.h"
#include "recording/tests/media_packets.h"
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
    return segment_of(width, height, kFrameInterval, 60);
  }
  // 60 pictures `step` apart, with sound for the first `sounded` of them.
  fs::path segment_of(std::uint32_t width, std::uint32_t height, SteadyClock::duration step, int sounded) {
    SteadyClock::time_point stamp = SteadyClock::time_point(std::chrono::hours(1));
    WriterEnvironment environment;
    environment.now = [&stamp] { return stamp; };
    environment.backoff = &backoff;
    auto writer = Mp4Writer::open(segments, RecordingMode::Clips, width, height, 1'000'000, 1, environment);
    EXPECT_TRUE(writer.ok()) << writer.error();
    std::vector<std::uint8_t> bgra(std::size_t{width} * height * 4, 90);
    for (int frame = 0; frame < 60; ++frame) {
      EXPECT_TRUE(writer->write_video(width == kWidth ? picture(frame) : bgra, width, height, stamp).ok());
      if (frame < sounded) writer->write_audio(sine(std::int64_t{frame} * kAudioFramesPerPicture, true, true));
      stamp += step;
    }
    auto finished = writer->finish();
    EXPECT_TRUE(finished.ok()) << finished.error();
    // The last picture lasts as long as the step before.
    lengths[*finished] = std::chrono::duration_cast<std::chrono::microseconds>(60 * step);
    return *finished;
  }
  // A segment of one picture that lasts `lasts`, as a save leaves when it
  // comes just after a segment began.
  fs::path one_picture(std::chrono::microseconds lasts) {
    SteadyClock::time_point stamp = SteadyClock::time_point(std::chrono::hours(1));
    WriterEnvironment environment;
    environment.now = [&stamp] { return stamp; };
    environment.backoff = &backoff;
    auto writer = Mp4Writer::open(segments, RecordingMode::Clips, kWidth, kHeight, 1'000'000, 0, environment);
    EXPECT_TRUE(writer.ok()) << writer.error();
    EXPECT_TRUE(writer->write_video(picture(0), kWidth, kHeight, stamp).ok());
    auto finished = writer->finish(stamp + lasts);
    EXPECT_TRUE(finished.ok()) << finished.error();
    lengths[*finished] = lasts;
    return *finished;
  }
  fs::path garbage() {
    fs::path path = segments / ("garbage-" + std::to_string(garbage_count++) + ".mp4");
    std::ofstream(path) << std::string(4096, 'x');
    return path;
  }

  // The segments with their indexes, read as the recorder reads them when
  // it finishes each; one that cannot be read has none.
  ClipJoinJob job(std::vector<fs::path> parts) {
    ClipJoinJob job;
    for (const fs::path& part : parts) {
      auto index = read_segment_index(part, lengths[part]);
      job.segment_indexes.push_back(index ? *index : nullptr);
    }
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
  // How long each segment's pictures play.
  std::map<fs::path, std::chrono::microseconds> lengths;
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

std::vector<std::int64_t> decode_times(const StreamTimes& stream) {
  std::vector<std::int64_t> times;
  for (const PacketTimes& packet : stream.packets) times.push_back(packet.dts);
  return times;
}

bool strictly_increasing(const std::vector<std::int64_t>& times) {
  return std::adjacent_find(times.begin(), times.end(), std::greater_equal<>()) == times.end();
}

// Three alike segments of 60 pictures 33.333 ms apart, so that the last one
// starts on a whole microsecond, and their sound ending before, within or
// after that picture. The next segment starts where the sound ends, unless
// the last picture reaches more than an AAC frame further.
TEST_F(ClipJoinTest, EachSegmentEndsWhereItsLastPictureOrItsSoundEnds) {
  struct Case {
    const char* name;
    int sounded_pictures;
  } cases[] = {
      {"sound ends before the last picture", 50},
      {"sound ends within the last picture", 59},
      {"sound outlasts the last picture", 60},
  };
  constexpr std::chrono::microseconds kStep{33'333};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    fs::create_directories(join_folder);
    fs::path part = segment_of(kWidth, kHeight, kStep, c.sounded_pictures);
    std::vector<StreamTimes> own = read_stream_times(part);
    const StreamTimes* own_video = stream_of(own, AVMEDIA_TYPE_VIDEO);
    const StreamTimes* own_sound = stream_of(own, AVMEDIA_TYPE_AUDIO);
    ASSERT_TRUE(own_video && own_sound);
    ASSERT_EQ(own_video->packets.size(), 60u);
    // The segment holds its last picture's duration: one step.
    EXPECT_EQ(own_video->end - own_video->packets.back().dts,
              av_rescale_q(kStep.count(), AVRational{1, 1'000'000}, own_video->time_base));
    // The sound's packets tell their durations; its last one's is a whole
    // frame of the codec.
    const PacketTimes& last_sound = own_sound->packets.back();
    double sound_end = double(last_sound.dts + last_sound.duration) * av_q2d(own_sound->time_base);
    // The sound goes on unbroken unless the pictures reach an AAC frame further.
    double pictures_end = end_seconds(*own_video);
    double length = pictures_end - sound_end <= 0.021334 ? sound_end : pictures_end;

    clip_join_thread(job({part, part, part}));
    fs::path clip = saved_clip();
    std::vector<StreamTimes> joined = read_stream_times(clip);
    const StreamTimes* video = stream_of(joined, AVMEDIA_TYPE_VIDEO);
    ASSERT_TRUE(video);
    ASSERT_EQ(video->packets.size(), 180u);
    EXPECT_TRUE(strictly_increasing(decode_times(*video)));
    for (std::size_t join = 1; join < 3; ++join) {
      double at = double(video->packets[60 * join].dts - video->packets[0].dts) * av_q2d(video->time_base);
      // Each join rounds its start up to a whole microsecond.
      EXPECT_NEAR(at, double(join) * length, 2e-6 * double(join)) << "segment " << join;
    }
    fs::remove(clip);
  }
}

// Quick saves leave segments of one picture: each lasts its own time in the
// clip, whatever the reader makes of a lone picture in a fragmented file.
TEST_F(ClipJoinTest, ASegmentOfOnePictureLastsItsTime) {
  fs::path lone = one_picture(std::chrono::microseconds(40'000));
  clip_join_thread(job({lone, lone, lone}));
  std::vector<StreamTimes> joined = read_stream_times(saved_clip());
  ASSERT_EQ(joined.size(), 1u);
  ASSERT_EQ(joined[0].packets.size(), 3u);
  for (std::size_t i = 1; i < 3; ++i) {
    double apart = double(joined[0].packets[i].dts - joined[0].packets[i - 1].dts) * av_q2d(joined[0].time_base);
    EXPECT_NEAR(apart, 0.040, 0.0001) << "picture " << i;
  }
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

// A join that meets a full disk says where, and the room left there, as a
// recording that stops on one does.
TEST_F(ClipJoinTest, AJoinOnAFullDiskNamesTheFolderAndItsFreeSpace) {
  clip_join_thread(job({segment()}), [](AVFormatContext*, AVPacket*) { return AVERROR(ENOSPC); });
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["ok"], false);
  ASSERT_TRUE(events[0].contains("diskFull")) << events[0].dump();
  EXPECT_EQ(events[0]["diskFull"]["folder"], fs::absolute(output).string());
  EXPECT_TRUE(events[0]["diskFull"]["freeBytes"].is_number_unsigned());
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
