#include "recording/recording_repair.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "recording/fragmented_mp4.h"
#include "recording/recording_files.h"
#include "recording/tests/media_probe.h"
#include "recording/tests/sample_media.h"
#include "recording/tests/sample_recorder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nimbra::Json;

std::int64_t packets_of(const fs::path& file, const std::string& stream) {
  Json streams = probe(file, "-count_packets -select_streams " + stream + " -show_entries stream=nb_read_packets");
  if (streams["streams"].empty()) return 0;
  return std::stoll(streams["streams"][0]["nb_read_packets"].get<std::string>());
}

// What FFmpeg complains about while decoding every packet of every stream.
// The file's own times pass through unchanged: by default the command line
// puts the pictures on a grid of one frame at the stream's nominal rate,
// which no player does, and complains of two pictures in one cell.
std::string decode_errors(const fs::path& file) {
  return run(std::string(FFMPEG) + " -v error -i '" + file.string() +
             "' -map 0 -fps_mode passthrough -enc_time_base -1 -f null - 2>&1");
}

// What a player needs of the times in the file: in each stream, decode times
// that grow from packet to packet and presentation times that all differ.
// Empty when they hold; otherwise the first fault of each stream.
std::string time_faults(const fs::path& file) {
  std::map<std::int64_t, std::vector<std::int64_t>> decode_times;
  std::map<std::int64_t, std::vector<std::int64_t>> presentation_times;
  std::string faults;
  Json packets = probe(file, "-show_entries packet=stream_index,pts,dts");
  for (const Json& packet : packets["packets"]) {
    std::int64_t stream = packet["stream_index"];
    if (!packet.contains("dts") || !packet.contains("pts")) {
      faults += "stream " + std::to_string(stream) + ": a packet without times\n";
      continue;
    }
    decode_times[stream].push_back(packet["dts"]);
    presentation_times[stream].push_back(packet["pts"]);
  }
  for (auto& [stream, times] : decode_times) {
    auto stuck = std::adjacent_find(times.begin(), times.end(), std::greater_equal<>());
    if (stuck != times.end()) {
      faults += "stream " + std::to_string(stream) + ": decode time " + std::to_string(stuck[1]) + " after " +
                std::to_string(stuck[0]) + "\n";
    }
    std::vector<std::int64_t>& shown = presentation_times[stream];
    std::sort(shown.begin(), shown.end());
    auto twice = std::adjacent_find(shown.begin(), shown.end());
    if (twice != shown.end()) {
      faults += "stream " + std::to_string(stream) + ": presentation time " + std::to_string(*twice) + " twice\n";
    }
  }
  return faults;
}

// Everything that keeps a player from showing the whole file.
std::string playback_faults(const fs::path& file) { return decode_errors(file) + time_faults(file); }

// Waits, boundedly, until the file being written holds `count` whole
// fragments.
bool wait_for_fragments(const fs::path& part, std::size_t count) {
  for (auto deadline = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(20ms)) {
    auto scan = scan_fragmented_mp4(part);
    if (scan && scan->fragments.size() >= count) return true;
  }
  return false;
}

std::uintmax_t size_of(const fs::path& file) { return fs::file_size(file); }

class RecordingRepairTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }

  fs::path folder = fs::temp_directory_path() / ("corvane-repair-" + std::to_string(::getpid()));
};

// The sample recorder stamps its pictures from the clock as it writes them,
// so on a loaded machine they come in bursts a few milliseconds apart; the
// file must still play.
TEST_F(RecordingRepairTest, AWriterKilledAfterThreeFragmentsLeavesARepairableFile) {
  auto [child, part] = start_recorder(folder, "20", true);
  ASSERT_GT(child, 0);
  ASSERT_FALSE(part.empty());
  bool written = wait_for_fragments(part, 3);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_TRUE(written);

  repair_unfinished_recordings(folder);
  fs::path video = folder / part.stem();
  ASSERT_TRUE(fs::exists(video));
  EXPECT_FALSE(fs::exists(part));
  // At least two seconds of pictures and of each track's sound.
  EXPECT_GE(packets_of(video, "v:0"), 60);
  for (int track = 0; track < 3; ++track) EXPECT_GE(packets_of(video, "a:" + std::to_string(track)), 2 * 48000 / 1024);
  EXPECT_EQ(playback_faults(video), "");
  std::ifstream sidecar(sidecar_path(video, "meta.json"));
  EXPECT_EQ(Json::parse(sidecar), Json::parse(R"({"v":1,"kind":"recording","markers":[],
                                                  "audioTracks":["mix","mic","desktop"]})"));
}

// The check above must be able to fail: moving the second fragment's video
// back by one picture repeats a decode time, by two makes it go back.
TEST_F(RecordingRepairTest, ThePlaybackCheckFindsARepeatedOrDecreasingTime) {
  fs::path original = record_finished_sample(folder, "2");
  ASSERT_FALSE(original.empty());
  ASSERT_EQ(playback_faults(original), "");
  auto scan = scan_fragmented_mp4(original);
  ASSERT_TRUE(scan.ok()) << scan.error();
  // The video is the file's first track, so its box comes first in a fragment.
  std::vector<RandomAccessPoint> video;
  for (const RandomAccessPoint& point : scan->points) {
    if (point.track_box == 1) video.push_back(point);
  }
  ASSERT_GE(video.size(), 2u);
  const std::uint64_t second = video[1].fragment_offset;
  std::int64_t last_before = -1;
  std::int64_t first_after = -1;
  Json video_packets = probe(original, "-select_streams v:0 -show_entries packet=dts,pos");
  for (const Json& packet : video_packets["packets"]) {
    std::uint64_t pos = std::stoull(packet["pos"].get<std::string>());
    if (pos < second) last_before = packet["dts"];
    if (pos >= second && first_after < 0) first_after = packet["dts"];
  }
  ASSERT_GT(first_after, last_before);
  const std::int64_t picture = first_after - last_before;

  const std::string bytes = read_bytes(original);
  const std::size_t decode_time = bytes.find("tfdt", second);
  ASSERT_NE(decode_time, std::string::npos);
  const bool wide = bytes[decode_time + 4] == 1;
  for (int pictures_back : {1, 2}) {
    SCOPED_TRACE(std::to_string(pictures_back) + " pictures back");
    std::string moved = bytes;
    std::uint64_t time = 0;
    for (int i = 0; i < (wide ? 8 : 4); ++i) time = time << 8 | static_cast<unsigned char>(moved[decode_time + 8 + i]);
    time -= pictures_back * picture;
    for (int i = (wide ? 8 : 4) - 1; i >= 0; --i, time >>= 8) moved[decode_time + 8 + i] = static_cast<char>(time);
    fs::path fixture = folder / "moved.mp4";
    write_bytes(fixture, moved);
    std::string expected = "stream 0: decode time " + std::to_string(first_after - pictures_back * picture) +
                           " after " + std::to_string(last_before);
    EXPECT_NE(time_faults(fixture).find(expected), std::string::npos) << time_faults(fixture);
  }
}

// A file cut at any byte keeps every fragment that was whole before the
// cut; one cut before its first whole fragment is left as it is.
TEST_F(RecordingRepairTest, AFileCutAnywhereKeepsItsWholeFragments) {
  fs::path original = record_finished_sample(folder, "4");
  ASSERT_FALSE(original.empty());
  auto scan = scan_fragmented_mp4(original);
  ASSERT_TRUE(scan.ok()) << scan.error();
  ASSERT_TRUE(scan->finished);
  // Fragments of 26 pictures: 4 s at 30 a second make five.
  ASSERT_EQ(scan->fragments.size(), 5u);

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

  std::string bytes = read_bytes(original);
  for (std::uint64_t cut : cuts) {
    SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(file_size));
    fs::path cut_part = folder / "cut" / "bodycam-20991231-235959-0001.mp4.part";
    fs::remove_all(cut_part.parent_path());
    fs::create_directories(cut_part.parent_path());
    write_bytes(cut_part, std::string_view(bytes).substr(0, cut));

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
    EXPECT_EQ(playback_faults(*repaired), "");
    auto rescanned = scan_fragmented_mp4(*repaired);
    ASSERT_TRUE(rescanned.ok());
    EXPECT_TRUE(rescanned->finished);
  }
}

// A header whose tracks do not each name themselves once leaves the file
// as it is, before any decoding: FFmpeg spends seconds per fragment on such
// a file. A fragment naming a track the header lacks, or declaring more
// samples than its media has bytes, is not whole.
TEST_F(RecordingRepairTest, DamageThatStallsTheDemuxerIsNotRepaired) {
  fs::path recorded = record_finished_sample(folder, "2");
  ASSERT_FALSE(recorded.empty());
  const std::string bytes = read_bytes(recorded);
  auto scan = scan_fragmented_mp4(recorded);
  ASSERT_TRUE(scan.ok()) << scan.error();
  // Fragments of 26 pictures: 2 s at 30 a second make three.
  ASSERT_EQ(scan->fragments.size(), 3u);
  // Where the n-th box of a type starts its type.
  auto nth = [&](std::string_view type, int n, std::size_t from = 0) {
    std::size_t at = from - 1;
    for (int i = 0; i <= n; ++i) at = bytes.find(type, at + 1);
    return at;
  };
  // The track id of a version 0 track header, and of a fragment's track box.
  auto track_header_id = [&](int track) { return nth("tkhd", track) + 4 + 12; };
  auto fragment_track_id = [&](int fragment) { return nth("tfhd", 0, scan->fragments[fragment].start) + 4 + 4; };
  // The sample count of a fragment's first run.
  auto sample_count = [&](int fragment) { return nth("trun", 0, scan->fragments[fragment].start) + 4 + 4; };
  ASSERT_EQ(bytes[nth("tkhd", 2) + 4], 0);
  struct Case {
    std::string name;
    std::size_t at;
    std::string put;
    // The whole fragments the scan finds, or kNoHeader when the header is not whole.
    std::size_t fragments_left;
  };
  const std::size_t kNoHeader = std::size_t(-1);
  const std::vector<Case> cases = {
      {"a track without its header", nth("tkhd", 2) + 2, "\x06", kNoHeader},
      {"a track with id 0", track_header_id(2), std::string(4, '\0'), kNoHeader},
      {"two tracks with one id", track_header_id(2), bytes.substr(track_header_id(1), 4), kNoHeader},
      {"the second fragment naming no track", fragment_track_id(1), "\x7f\x7f\x7f\x7f", 1},
      {"the first fragment naming no track", fragment_track_id(0), "\x7f\x7f\x7f\x7f", 0},
      {"the first fragment with more samples than bytes of media", sample_count(0), "\x0f\xff\x00\x00", 0},
  };
  const fs::path part = folder / "damaged" / "bodycam-20991231-235959-0001.mp4.part";
  for (const Case& damage : cases) {
    SCOPED_TRACE(damage.name);
    std::string damaged = bytes.substr(0, scan->fragments.back().end);
    damaged.replace(damage.at, damage.put.size(), damage.put);
    fs::remove_all(part.parent_path());
    fs::create_directories(part.parent_path());
    write_bytes(part, damaged);

    auto rescanned = scan_fragmented_mp4(part);
    if (damage.fragments_left == kNoHeader) {
      EXPECT_FALSE(rescanned.ok());
    } else {
      ASSERT_TRUE(rescanned.ok()) << rescanned.error();
      EXPECT_EQ(rescanned->fragments.size(), damage.fragments_left);
    }
    // Only the last fragment may be torn: damage there costs it alone.
    auto repaired = repair_unfinished_recording(part);
    if (damage.fragments_left == scan->fragments.size() - 1) {
      ASSERT_TRUE(repaired.ok()) << repaired.error();
      EXPECT_EQ(read_bytes(*repaired).compare(0, scan->fragments[0].end, damaged, 0, scan->fragments[0].end), 0);
    } else {
      EXPECT_FALSE(repaired.ok());
      EXPECT_TRUE(read_bytes(part) == damaged);
      EXPECT_FALSE(fs::exists(part.parent_path() / part.stem()));
    }
  }
}

TEST_F(RecordingRepairTest, OnlyFilesLeftByAnEarlierRunAreRepaired) {
  fs::path recorded = record_finished_sample(folder, "2");
  ASSERT_FALSE(recorded.empty());
  std::string bytes = read_bytes(recorded);
  fs::remove(recorded);
  auto leave = [&](const std::string& name, std::string_view content) { write_bytes(folder / name, content); };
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
      "bodycam-20990101-000000-0001.mp4",
      "bodycam-20990101-000000-0001.mp4.meta.json",
      "bodycam-20990101-000000-0004.mp4",
      "bodycam-20990101-000000-0004.mp4.part",
      "bodycam-20990101-000000-0005.mp4",
      "bodycam-20990101-000000-0005.mp4.meta.json",
      "bodycam-clipbuf-20990101-000000-0002.mp4.part",
      part_path(live->path()).filename().string(),
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  std::ifstream kept(folder / "bodycam-20990101-000000-0005.mp4.meta.json");
  EXPECT_EQ(Json::parse(kept)["markers"], Json::parse(R"([{"t":1.5}])"));
  EXPECT_NE(log.find("removed an unfinished recording that cannot be repaired: bodycam-20990101-000000-0003.mp4.part"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("bodycam-20990101-000000-0004.mp4 already exists"), std::string::npos) << log;
  EXPECT_TRUE(live->finish().ok());
}

// A file being written is left alone whichever spelling of its folder the
// writer and the repair were given.
TEST_F(RecordingRepairTest, AFileBeingWrittenIsLiveUnderEverySpellingOfItsFolder) {
  fs::create_directories(folder / "sub");
  fs::create_directory_symlink(folder, folder / "self");
  auto live = Mp4Writer::open(folder / "sub" / "..", RecordingMode::Continuous, kWidth, kHeight, 1'000'000, 1);
  ASSERT_TRUE(live.ok()) << live.error();
  // Two whole fragments, so that a repair would have something to keep.
  for (int frame = 0; frame < 61; ++frame) ASSERT_TRUE(write_sample_frame(*live, frame).ok());
  const fs::path name = part_path(live->path()).filename();
  const fs::path spellings[] = {folder, folder / ".", folder / "sub" / "..", folder / "self",
                                fs::relative(folder, fs::current_path())};
  for (const fs::path& spelling : spellings) {
    SCOPED_TRACE(spelling.string());
    EXPECT_TRUE(is_live_part(spelling / name));
    repair_unfinished_recordings(spelling);
    EXPECT_TRUE(fs::exists(folder / name));
  }
  ASSERT_TRUE(live->finish().ok());
  EXPECT_FALSE(is_live_part(folder / name));
}

}  // namespace
}  // namespace corvane
