#include "recording/clip_join.h"
#include "recording/tests/clip_loop_fixture.h"
#include "recording/tests/media_packets.h"

namespace corvane {
namespace {

constexpr std::uint32_t kSmallWidth = 160;
constexpr std::uint32_t kSmallHeight = 90;
// The source hands over three pictures at once every 100 ms, on a clock
// that reads whole milliseconds, and 100 ms of sound before each burst.
constexpr int kBurst = 3;
constexpr auto kBurstEvery = 100ms;
constexpr std::size_t kSoundPerBurst = 2 * 48000 / 10;

// Where the pictures of one segment of a clip end: the last one's index in
// the clip and how long it lasts in the segment itself.
struct SegmentEnd {
  std::size_t last_picture;
  std::int64_t duration;
};

// The clip loop with the real writer and join, and a microphone; the join
// runs in place.
class ClipSavesTest : public ClipLoopTest {
 protected:
  void SetUp() override {
    ClipLoopTest::SetUp();
    parts.open_writer = open_mp4_writer;
    parts.index_segment = read_segment_index;
    parts.start_audio = [this](bool) -> nimbra::Expected<std::unique_ptr<AudioSource>> {
      auto source = std::make_unique<FakeAudioSource>(mic_stopped);
      mic = source.get();
      return std::unique_ptr<AudioSource>(std::move(source));
    };
    parts.join_clip = [this](const ClipJoinJob& job) {
      segment_ends.push_back(ends_of(job.segments));
      clip_join_thread(job);
    };
    RecordingConfig config;
    config.mode = "clips";
    config.clip_seconds = 6;
    config.include_mic = true;
    run = std::make_unique<RecorderRun>(config, user_folder, markers, *status, sink, parts);
  }

  // The last picture of each segment, counted through the clip they make.
  static std::vector<SegmentEnd> ends_of(const std::vector<fs::path>& segments) {
    std::vector<SegmentEnd> ends;
    std::size_t pictures = 0;
    for (const fs::path& segment : segments) {
      std::vector<StreamTimes> streams = read_stream_times(segment);
      const StreamTimes* video = stream_of(streams, AVMEDIA_TYPE_VIDEO);
      if (!video || video->packets.empty()) continue;
      pictures += video->packets.size();
      ends.push_back({pictures - 1, video->end - video->packets.back().dts});
    }
    return ends;
  }

  // One burst; a save request, when asked, comes with its second picture.
  void burst(bool save) {
    clock += kBurstEvery;
    mic->append(std::vector<std::int16_t>(kSoundPerBurst, 1000));
    for (int i = 0; i < kBurst; ++i) {
      if (save && i == 1) {
        std::lock_guard lock(status->clip_requests_mutex);
        status->clip_requests.push_back(6);
      }
      RecorderFrame frame{
          std::vector<std::uint8_t>(std::size_t{kSmallWidth} * kSmallHeight * 4, static_cast<std::uint8_t>(frames++)),
          kSmallWidth, kSmallHeight, clock};
      run->pass({std::move(frame), false});
    }
  }

  std::vector<Json> clip_events() const {
    std::vector<Json> found;
    for (const auto& [name, payload] : events) {
      if (name == kRecordingFileEvent && payload.value("kind", "") == "clip") found.push_back(payload);
    }
    return found;
  }

  FakeAudioSource* mic = nullptr;
  bool mic_stopped = false;
  int frames = 0;
  std::vector<std::vector<SegmentEnd>> segment_ends;
};

// Segments end on a picture, their sound a burst before it; each saved clip
// has its pictures and its sound at growing decode times, and a segment's
// last picture lasts in the clip as long as in its segment, less at most the
// AAC frame by which the next segment follows the sound.
TEST_F(ClipSavesTest, ADozenSavesInARowFromABurstySourceAllPlayThroughTheirJoins) {
  constexpr int kSaves = 12;
  // 6 s of footage first, then a save every 2.5 s.
  for (int i = 0; i < 60; ++i) burst(false);
  for (int save = 0; save < kSaves; ++save) {
    for (int i = 0; i < 24; ++i) burst(false);
    burst(true);
  }

  std::vector<Json> saved = clip_events();
  ASSERT_EQ(saved.size(), std::size_t{kSaves});
  ASSERT_EQ(segment_ends.size(), std::size_t{kSaves});
  for (int save = 0; save < kSaves; ++save) {
    SCOPED_TRACE("save " + std::to_string(save));
    ASSERT_EQ(saved[save]["ok"], true) << saved[save].dump();
    std::vector<StreamTimes> clip = read_stream_times(saved[save]["path"].get<std::string>());
    ASSERT_EQ(clip.size(), 2u);
    for (const StreamTimes& stream : clip) {
      ASSERT_FALSE(stream.packets.empty());
      for (std::size_t i = 1; i < stream.packets.size(); ++i) {
        ASSERT_GT(stream.packets[i].dts, stream.packets[i - 1].dts) << "stream type " << stream.type << " packet " << i;
      }
    }
    const StreamTimes& video = *stream_of(clip, AVMEDIA_TYPE_VIDEO);
    // The clip hides the start of its first segment before the span asked
    // for, and leaves out the pictures before the keyframe it decodes from:
    // its pictures are counted from its end.
    std::vector<SegmentEnd> ends;
    std::size_t left_out = segment_ends[save].back().last_picture + 1 - video.packets.size();
    for (SegmentEnd end : segment_ends[save]) {
      if (end.last_picture < left_out) continue;
      end.last_picture -= left_out;
      ends.push_back(end);
    }
    ASSERT_GE(ends.size(), 3u);
    for (const SegmentEnd& end : ends) {
      SCOPED_TRACE("picture " + std::to_string(end.last_picture));
      EXPECT_GT(end.duration, 0);
      std::int64_t lasts = end.last_picture + 1 < video.packets.size()
                               ? video.packets[end.last_picture + 1].dts - video.packets[end.last_picture].dts
                               : video.packets.back().duration;
      // Less by at most an AAC frame: the next segment follows the sound.
      EXPECT_GE(lasts, end.duration - 213'340);
    }
  }
}

}  // namespace
}  // namespace corvane
