#include "recording/recording_repair.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <thread>

#include "platform/tests/child_program.h"
#include "recording/fragmented_mp4.h"
#include "recording/recording_files.h"
#include "recording/tests/media_probe.h"
#include "recording/tests/sample_media.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nimbra::Json;

// Starts the sample recorder and answers its process and the ".part" path
// it prints once the file is open.
std::pair<pid_t, fs::path> start_recorder(const fs::path& folder, const std::string& seconds, bool real_time) {
  int out[2];
  if (::pipe(out) != 0) return {-1, {}};
  std::vector<std::string> args = {RECORD_SAMPLE, folder.string(), seconds};
  if (real_time) args.push_back("--real-time");
  pid_t child = start_program(args, -1, out[1]);
  ::close(out[1]);
  std::string line;
  char c = 0;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
  ::close(out[0]);
  return {child, line};
}

std::int64_t packets_of(const fs::path& file, const std::string& stream) {
  Json streams = probe(file, "-count_packets -select_streams " + stream + " -show_entries stream=nb_read_packets");
  if (streams["streams"].empty()) return 0;
  return std::stoll(streams["streams"][0]["nb_read_packets"].get<std::string>());
}

// What FFmpeg complains about while decoding every stream of the file.
std::string decode_errors(const fs::path& file) {
  return run(std::string(FFMPEG) + " -v error -i '" + file.string() + "' -map 0 -f null - 2>&1");
}

std::uintmax_t size_of(const fs::path& file) { return fs::file_size(file); }

class RecordingRepairTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }

  fs::path folder = fs::temp_directory_path() / ("corvane-repair-" + std::to_string(::getpid()));
};

TEST_F(RecordingRepairTest, AWriterKilledAfterThreeSecondsLeavesARepairableFile) {
  auto [child, part] = start_recorder(folder, "20", true);
  ASSERT_GT(child, 0);
  ASSERT_FALSE(part.empty());
  std::this_thread::sleep_for(3s);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_TRUE(fs::exists(part));

  repair_unfinished_recordings(folder);
  fs::path video = folder / part.stem();
  ASSERT_TRUE(fs::exists(video));
  EXPECT_FALSE(fs::exists(part));
  // At least two seconds of pictures and of each track's sound.
  EXPECT_GE(packets_of(video, "v:0"), 60);
  for (int track = 0; track < 3; ++track) EXPECT_GE(packets_of(video, "a:" + std::to_string(track)), 2 * 48000 / 1024);
  EXPECT_EQ(decode_errors(video), "");
  std::ifstream sidecar(sidecar_path(video, "meta.json"));
  EXPECT_EQ(Json::parse(sidecar), Json::parse(R"({"v":1,"kind":"recording","markers":[],
                                                  "audioTracks":["mix","mic","desktop"]})"));
}

// A file cut at any byte keeps every fragment that was whole before the
// cut; one cut before its first whole fragment is left as it is.
TEST_F(RecordingRepairTest, AFileCutAnywhereKeepsItsWholeFragments) {
  auto [child, part] = start_recorder(folder, "4", false);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(status, 0);
  fs::path original = folder / part.stem();
  auto scan = scan_fragmented_mp4(original);
  ASSERT_TRUE(scan.ok()) << scan.error();
  ASSERT_TRUE(scan->finished);
  ASSERT_EQ(scan->whole_fragments, 4);

  // Where each fragment ends: where the next starts, the last one at the index.
  std::vector<std::uint64_t> fragment_ends;
  for (const RandomAccessPoint& point : scan->points) fragment_ends.push_back(point.fragment_offset);
  std::sort(fragment_ends.begin(), fragment_ends.end());
  fragment_ends.erase(std::unique(fragment_ends.begin(), fragment_ends.end()), fragment_ends.end());
  fragment_ends.erase(fragment_ends.begin());
  const std::uint64_t file_size = size_of(original);
  const std::uint64_t index_size = fragment_index_box(scan->points).size();
  fragment_ends.push_back(file_size - index_size);

  Json packets = probe(original, "-show_entries packet=stream_index,pos");
  std::vector<std::uint64_t> cuts = {
      0, 20, fragment_ends[0] - 1, fragment_ends[0], fragment_ends[1] + 3, file_size - 5, file_size};
  std::mt19937 random(7);
  for (int i = 0; i < 8; ++i) cuts.push_back(std::uniform_int_distribution<std::uint64_t>(0, file_size)(random));

  std::string bytes(file_size, '\0');
  std::ifstream(original, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(file_size));
  for (std::uint64_t cut : cuts) {
    SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(file_size));
    fs::path cut_part = folder / "cut" / "bodycam-20991231-235959-0001.mp4.part";
    fs::remove_all(cut_part.parent_path());
    fs::create_directories(cut_part.parent_path());
    std::ofstream(cut_part, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(cut));

    std::uint64_t whole_end = 0;
    for (std::uint64_t end : fragment_ends) {
      if (end <= cut) whole_end = end;
    }
    auto repaired = repair_unfinished_recording(cut_part);
    if (whole_end == 0) {
      EXPECT_FALSE(repaired.ok());
      ASSERT_TRUE(fs::exists(cut_part));
      EXPECT_EQ(size_of(cut_part), cut);
      continue;
    }
    ASSERT_TRUE(repaired.ok()) << repaired.error();
    EXPECT_FALSE(fs::exists(cut_part));
    std::int64_t video_kept = 0;
    for (const Json& packet : packets["packets"]) {
      if (packet["stream_index"] == 0 && std::stoull(packet["pos"].get<std::string>()) < whole_end) ++video_kept;
    }
    EXPECT_EQ(packets_of(*repaired, "v:0"), video_kept);
    EXPECT_EQ(decode_errors(*repaired), "");
    auto rescanned = scan_fragmented_mp4(*repaired);
    ASSERT_TRUE(rescanned.ok());
    EXPECT_TRUE(rescanned->finished);
  }
}

TEST_F(RecordingRepairTest, OnlyFilesLeftByAnEarlierRunAreRepaired) {
  auto [child, recorded] = start_recorder(folder, "2", false);
  ::waitpid(child, nullptr, 0);
  std::string bytes(size_of(folder / recorded.stem()), '\0');
  std::ifstream(folder / recorded.stem(), std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
  fs::remove(folder / recorded.stem());
  auto leave = [&](const std::string& name, std::string_view content) {
    std::ofstream(folder / name, std::ios::binary).write(content.data(), std::streamsize(content.size()));
  };
  leave("bodycam-20990101-000000-0001.mp4.part", bytes);
  leave("bodycam-clipbuf-20990101-000000-0002.mp4.part", bytes);
  leave("bodycam-20990101-000000-0003.mp4.part", "not a video");
  leave("bodycam-20990101-000000-0004.mp4.part", bytes);
  leave("bodycam-20990101-000000-0004.mp4", "an earlier file of that name");
  // A sidecar already written by the recorder keeps its markers.
  leave("bodycam-20990101-000000-0005.mp4.part", bytes);
  leave("bodycam-20990101-000000-0005.mp4.meta.json", R"({"v":1,"kind":"recording","markers":[{"t":1.5}]})");
  auto live = Mp4Writer::open(folder, RecordingMode::Continuous, kWidth, kHeight, 1'000'000, 1);
  ASSERT_TRUE(live.ok());
  for (int frame = 0; frame < 45; ++frame) ASSERT_TRUE(write_sample_frame(*live, frame).ok());

  testing::internal::CaptureStderr();
  repair_unfinished_recordings(folder);
  std::string log = testing::internal::GetCapturedStderr();

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = {
      "bodycam-20990101-000000-0001.mp4",           "bodycam-20990101-000000-0001.mp4.meta.json",
      "bodycam-20990101-000000-0003.mp4.part",      "bodycam-20990101-000000-0004.mp4",
      "bodycam-20990101-000000-0004.mp4.part",      "bodycam-20990101-000000-0005.mp4",
      "bodycam-20990101-000000-0005.mp4.meta.json", "bodycam-clipbuf-20990101-000000-0002.mp4.part",
      part_path(live->path()).filename().string(),
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  std::ifstream kept(folder / "bodycam-20990101-000000-0005.mp4.meta.json");
  EXPECT_EQ(Json::parse(kept)["markers"], Json::parse(R"([{"t":1.5}])"));
  EXPECT_NE(log.find("kept an unfinished recording that cannot be repaired: bodycam-20990101-000000-0003.mp4.part"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("bodycam-20990101-000000-0004.mp4 already exists"), std::string::npos) << log;
  EXPECT_TRUE(live->finish().ok());
}

}  // namespace
}  // namespace corvane
