#include "bodycam/room_recording.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "recording/tests/media_probe.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A picture that moves as screen content does: stripes, gradients and a
// fine texture scrolling sideways, 6 pixels a frame.
I420Frame moving_frame(std::uint32_t width, std::uint32_t height, int number, std::int64_t timestamp_us) {
  std::vector<std::uint8_t> bgra(std::size_t{width} * height * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* pixel = bgra.data() + (std::size_t{y} * width + x) * 4;
      std::uint32_t at = x + static_cast<std::uint32_t>(number) * 6;
      std::uint32_t texture = (at * 2654435761u ^ y * 40503u) >> 26;
      pixel[0] = static_cast<std::uint8_t>((at / 37) % 6 * 40 + texture);
      pixel[1] = static_cast<std::uint8_t>(y * 255 / height);
      pixel[2] = static_cast<std::uint8_t>(at % 256);
      pixel[3] = 255;
    }
  }
  I420Frame frame = *bgra_to_i420_frame(bgra, width, height);
  frame.timestamp_us = timestamp_us;
  return frame;
}

PublishOptions options(std::uint64_t max_bitrate, double fps) {
  PublishOptions options;
  options.max_bitrate = max_bitrate;
  options.max_framerate = fps;
  return options;
}

class RoomRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }

  std::shared_ptr<RecordingRoom> connect(RoomClient& client) {
    auto room = client.connect("memory:bodycam", "token");
    EXPECT_TRUE(room.ok());
    return std::dynamic_pointer_cast<RecordingRoom>(room.value());
  }
  std::vector<fs::path> files() {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
    return found;
  }

  fs::path folder = fs::temp_directory_path() / ("corvane-room-recording-" + std::to_string(::getpid()));
};

TEST_F(RoomRecordingTest, NinetyMovingFramesMakeAnIvfOfEveryFrameWithAKeyframeFirst) {
  RecordingRoomClient client(folder);
  auto room = connect(client);
  ASSERT_TRUE(room);
  auto source = room->create_video_source(1280, 720, true);
  ASSERT_TRUE(room->publish_video("bodycam", source, options(1'500'000, 30)));
  for (int i = 0; i < 90; ++i) source->capture_frame(moving_frame(320, 180, i, 1 + i * 1'000'000LL / 30));
  testing::internal::CaptureStderr();
  room->close();
  std::string log = testing::internal::GetCapturedStderr();

  auto written = files();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].extension(), ".ivf");
  RoomRecordingTotals totals = room->totals();
  EXPECT_EQ(totals.frames, 90u);
  EXPECT_EQ(totals.bytes, fs::file_size(written[0]) - 32 - 90 * 12);
  EXPECT_NE(log.find("bodycam: recording room: 90 frames, " + std::to_string(totals.bytes) + " bytes of VP8 into " +
                     written[0].string() + "\n"),
            std::string::npos)
      << log;

  nimbra::Json stream = probe(
      written[0], "-count_frames -select_streams v:0 -show_entries stream=codec_name,width,height,nb_read_frames");
  ASSERT_EQ(stream["streams"].size(), 1u) << stream.dump();
  EXPECT_EQ(stream["streams"][0]["codec_name"], "vp8");
  EXPECT_EQ(stream["streams"][0]["width"], 320);
  EXPECT_EQ(stream["streams"][0]["height"], 180);
  EXPECT_EQ(stream["streams"][0]["nb_read_frames"], "90");
  nimbra::Json packets = probe(written[0], "-select_streams v:0 -show_entries packet=flags");
  ASSERT_EQ(packets["packets"].size(), 90u);
  EXPECT_EQ(packets["packets"][0]["flags"].get<std::string>()[0], 'K');
  EXPECT_EQ(packets["packets"][1]["flags"].get<std::string>()[0], '_');
}

TEST_F(RoomRecordingTest, TenSecondsOfMovingPicturesStayWithinAQuarterOfTheBitrate) {
  constexpr std::uint64_t kBitrate = 500'000;
  RecordingRoomClient client(std::nullopt);
  auto room = connect(client);
  auto source = room->create_video_source(640, 360, true);
  ASSERT_TRUE(room->publish_video("bodycam", source, options(kBitrate, 30)));
  for (int i = 0; i < 300; ++i) source->capture_frame(moving_frame(640, 360, i, 1 + i * 1'000'000LL / 30));
  testing::internal::CaptureStderr();
  room->close();
  testing::internal::GetCapturedStderr();
  double bits_per_second = room->totals().bytes * 8 / 10.0;
  EXPECT_GT(bits_per_second, kBitrate * 0.75);
  EXPECT_LT(bits_per_second, kBitrate * 1.25);
  EXPECT_TRUE(files().empty());
}

TEST_F(RoomRecordingTest, FramesCountOnlyOnceTheTrackIsPublished) {
  RecordingRoomClient client(std::nullopt);
  auto room = connect(client);
  auto source = room->create_video_source(640, 360, true);
  source->capture_frame(moving_frame(64, 36, 0, 0));
  ASSERT_TRUE(room->publish_video("bodycam", source, options(300'000, 10)));
  source->capture_frame(moving_frame(64, 36, 1, 0));
  EXPECT_EQ(room->totals().frames, 1u);
  EXPECT_EQ(room->publish_video("bodycam", source, options(300'000, 10)).error(),
            "recording room: one video track per room");
  testing::internal::CaptureStderr();
  room->close();
  testing::internal::GetCapturedStderr();
  // A closed room takes no more frames.
  source->capture_frame(moving_frame(64, 36, 2, 0));
  EXPECT_EQ(room->totals().frames, 1u);
}

TEST(ProgramRoomClientTest, MemoryUrlsReachTheRecordingRoomAndOthersTheLiveKitClient) {
  auto memory = program_room_client().connect("memory:bodycam%20a", "token");
  ASSERT_TRUE(memory.ok()) << memory.error();
  EXPECT_TRUE(std::dynamic_pointer_cast<RecordingRoom>(memory.value()));
  // The LiveKit client refuses these before it loads the SDK.
  for (const char* url : {"Memory:x", "memory", ""}) {
    auto other = program_room_client().connect(url, "token");
    ASSERT_FALSE(other.ok()) << url;
    EXPECT_EQ(other.error(), "LiveKit: the room url must begin with ws:// or wss://");
  }
  EXPECT_EQ(program_room_client().connect("wss://rooms.example/bodycam", "token").error(),
            "LiveKit: the room token is not a JWT");
}

}  // namespace
}  // namespace corvane
