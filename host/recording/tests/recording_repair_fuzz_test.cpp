// The repair of unfinished recordings against a seeded corpus of damaged
// files: recordings cut anywhere, with bytes flipped in their header, in a
// fragment's index or anywhere at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <random>
#include <set>
#include <thread>

extern "C" {
#include <libavutil/log.h>
}

#include "recording/av_output.h"
#include "recording/fragmented_mp4.h"
#include "recording/recording_files.h"
#include "recording/recording_repair.h"
#include "recording/tests/media_probe.h"
#include "recording/tests/sample_recorder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nimbra::Json;

constexpr int kVariants = 500;
// Far longer than a repair of these small files takes on a loaded machine;
// only a repair that never ends reaches it.
constexpr auto kRepairBound = 60s;

struct Variant {
  std::string bytes;
  // Where the first flipped byte that the cut left in lies.
  std::optional<std::uint64_t> damage;
};

// Bytes of the file with one fragment being written when it was cut off.
struct Original {
  std::string bytes;
  std::uint64_t header_end = 0;
  std::uint64_t largest_fragment = 0;
  std::vector<FragmentExtent> fragments;
  // Each fragment's index ("moof") box.
  std::vector<FragmentExtent> indexes;

  // What a repair keeps of the first `size` bytes when nothing in them is
  // damaged: every fragment that ends within them.
  std::uint64_t whole_within(std::uint64_t size) const {
    std::uint64_t whole = 0;
    for (const FragmentExtent& fragment : fragments) {
      if (fragment.end <= size) whole = fragment.end;
    }
    return whole;
  }
};

std::uint64_t box_size_at(const std::string& bytes, std::uint64_t at) {
  std::uint64_t size = 0;
  for (int i = 0; i < 4; ++i) size = size << 8 | static_cast<unsigned char>(bytes[at + i]);
  return size;
}

Variant make_variant(const Original& original, std::mt19937& random, int number) {
  auto pick = [&](std::uint64_t from, std::uint64_t to) {
    return std::uniform_int_distribution<std::uint64_t>(from, to - 1)(random);
  };
  Variant variant{original.bytes, std::nullopt};
  std::vector<std::uint64_t> flips;
  const int kind = number % 4;
  const int count = 1 + static_cast<int>(pick(0, 4));
  for (int i = 0; kind != 0 && i < count; ++i) {
    if (kind == 1) {
      flips.push_back(pick(0, original.header_end));
    } else if (kind == 2) {
      const FragmentExtent& index = original.indexes[pick(0, original.indexes.size())];
      flips.push_back(pick(index.start, index.end));
    } else {
      flips.push_back(pick(0, original.bytes.size()));
    }
  }
  for (std::uint64_t at : flips) variant.bytes[at] ^= static_cast<char>(pick(1, 256));
  // Half of them are cut off somewhere as well.
  if (kind == 0 || pick(0, 2) == 0) variant.bytes.resize(pick(0, original.bytes.size() + 1));
  for (std::uint64_t at : flips) {
    if (at < variant.bytes.size() && (!variant.damage || at < *variant.damage)) variant.damage = at;
  }
  return variant;
}

// Repairs in a child process, so that a variant that makes the repair hang
// or crash fails here instead of stalling or ending the suite. True when the
// repair ended within the bound, whatever it decided.
bool repair_within_bound(const fs::path& part) {
  pid_t child = ::fork();
  if (child == 0) {
    // The decoder's complaints about the damage are expected.
    av_log_set_level(AV_LOG_QUIET);
    (void)repair_unfinished_recording(part);
    ::_exit(0);
  }
  int status = 0;
  for (auto deadline = std::chrono::steady_clock::now() + kRepairBound; ::waitpid(child, &status, WNOHANG) == 0;
       std::this_thread::sleep_for(2ms)) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      return false;
    }
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether ffprobe finds the video and decodes pictures of it.
bool ffprobe_reads_video(const fs::path& file) {
  Json found = Json::parse(run(std::string(FFPROBE) + " -v quiet -of json -select_streams v:0 -count_frames " +
                               "-show_entries stream=nb_read_frames '" + file.string() + "'"),
                           nullptr, false);
  if (found.is_discarded() || found["streams"].empty()) return false;
  return std::stoll(found["streams"][0].value("nb_read_frames", "0")) > 0;
}

CodecContextPtr decoder_for(const AVStream& stream) {
  const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
  CodecContextPtr decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
  if (!decoder || avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0 ||
      avcodec_open2(decoder.get(), codec, nullptr) < 0) {
    return nullptr;
  }
  return decoder;
}

// The same question answered in this process, the way ffprobe reads a file:
// the format probed from the file, the streams' parameters found by reading
// ahead, a decoder opened for every stream (ffprobe gives up on the file
// when one fails), then the video decoded until a picture comes out.
// Starting ffprobe costs a third of a second of processor time on a loaded
// machine, too much for every file of the corpus.
bool libav_reads_video(const fs::path& file) {
  AVFormatContext* opened = nullptr;
  if (avformat_open_input(&opened, file.c_str(), nullptr, nullptr) < 0) return false;
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> format(
      opened, [](AVFormatContext* f) { avformat_close_input(&f); });
  if (avformat_find_stream_info(format.get(), nullptr) < 0) return false;
  int video = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (video < 0) return false;
  for (unsigned index = 0; index < format->nb_streams; ++index) {
    if (!decoder_for(*format->streams[index])) return false;
  }
  CodecContextPtr decoder = decoder_for(*format->streams[video]);
  PacketPtr packet(av_packet_alloc());
  FramePtr picture(av_frame_alloc());
  bool more = true;
  while (more) {
    more = av_read_frame(format.get(), packet.get()) >= 0;
    if (more && packet->stream_index != video) {
      av_packet_unref(packet.get());
      continue;
    }
    avcodec_send_packet(decoder.get(), more ? packet.get() : nullptr);
    av_packet_unref(packet.get());
    if (avcodec_receive_frame(decoder.get(), picture.get()) == 0) return true;
  }
  return false;
}

class RecordingRepairFuzzTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }

  fs::path folder = fs::temp_directory_path() / ("corvane-repair-fuzz-" + std::to_string(::getpid()));
};

TEST_F(RecordingRepairFuzzTest, NamesOnlyPlayableFilesAndNeverShortensOneDamagedBeforeItsEnd) {
  fs::path recorded = record_finished_sample(folder, "4");
  ASSERT_FALSE(recorded.empty());
  auto scan = scan_fragmented_mp4(recorded);
  ASSERT_TRUE(scan.ok()) << scan.error();
  ASSERT_GE(scan->fragments.size(), 4u);
  Original original;
  // What a kill leaves: the whole fragments and half of the next one.
  const std::string finished = read_bytes(recorded);
  const FragmentExtent& last = scan->fragments.back();
  original.bytes = finished.substr(0, last.end) + finished.substr(last.start, (last.end - last.start) / 2);
  original.header_end = scan->fragments.front().start;
  original.fragments = scan->fragments;
  for (const FragmentExtent& fragment : scan->fragments) {
    original.largest_fragment = std::max(original.largest_fragment, fragment.end - fragment.start);
    original.indexes.push_back({fragment.start, fragment.start + box_size_at(finished, fragment.start)});
  }

  std::mt19937 random(20261215);
  int named = 0;
  int kept = 0;
  std::set<std::size_t> probed;
  const fs::path part = folder / "corpus" / "bodycam-20991231-235959-0001.mp4.part";
  const fs::path final_path = part.parent_path() / part.stem();
  for (int number = 0; number < kVariants; ++number) {
    Variant variant = make_variant(original, random, number);
    SCOPED_TRACE("variant " + std::to_string(number) + " of " + std::to_string(variant.bytes.size()) + " bytes" +
                 (variant.damage ? ", damaged at " + std::to_string(*variant.damage) : ""));
    fs::remove_all(part.parent_path());
    fs::create_directories(part.parent_path());
    write_bytes(part, variant.bytes);

    ASSERT_TRUE(repair_within_bound(part));
    // Damage in the last fragment may cost that fragment; damage before it
    // must cost nothing.
    const bool damaged_at_end = variant.damage && variant.bytes.size() - *variant.damage <= original.largest_fragment;
    if (fs::exists(final_path)) {
      ++named;
      EXPECT_FALSE(fs::exists(part));
      EXPECT_TRUE(fs::exists(sidecar_path(final_path, "meta.json")));
      const std::string repaired = read_bytes(final_path);
      // Many variants come out the same (damage in what was cut off, cuts in
      // one fragment); each distinct file is read once, and ffprobe itself
      // reads one in eight of them.
      if (probed.insert(std::hash<std::string>()(repaired)).second) {
        EXPECT_TRUE(libav_reads_video(final_path));
        if (probed.size() % 8 == 1) {
          EXPECT_TRUE(ffprobe_reads_video(final_path));
        }
      }
      if (!damaged_at_end) {
        const std::uint64_t whole = original.whole_within(variant.bytes.size());
        EXPECT_GE(repaired.size(), whole);
        EXPECT_EQ(repaired.compare(0, whole, variant.bytes, 0, whole), 0);
      }
    } else {
      ++kept;
      EXPECT_EQ(read_bytes(part), variant.bytes);
      EXPECT_FALSE(fs::exists(sidecar_path(final_path, "meta.json")));
      // A file that is only cut off is repaired once a whole fragment is in it.
      if (!variant.damage) {
        EXPECT_EQ(original.whole_within(variant.bytes.size()), 0u);
      }
    }
  }
  std::printf("repaired %d (%zu distinct) and kept %d of %d damaged recordings\n", named, probed.size(), kept,
              kVariants);
}

}  // namespace
}  // namespace corvane
