#include "recording/recording_disk_cap.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <limits>
#include <set>

#include "recording/recording_files.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMiB = 1'048'576;

class DiskCapTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }

  // A sparse file of `mib` MiB last written `age` seconds before the newest.
  void add(const std::string& name, std::uint64_t mib, int age, bool sidecars = false) {
    fs::path file = folder / name;
    std::ofstream(file).close();
    fs::resize_file(file, mib * kMiB);
    struct timespec times[2] = {{1'700'000'000 - age, 0}, {1'700'000'000 - age, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    if (!sidecars) return;
    std::ofstream(sidecar_path(file, "meta.json")) << "{}";
    std::ofstream(sidecar_path(file, "edit.json")) << "{}";
  }
  std::set<std::string> names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }
  std::string recording(int n) const { return "bodycam-20240309-0700" + std::to_string(10 + n) + "-0000.mp4"; }

  // Twelve recordings of 100 MiB, the first the oldest, each with sidecars,
  // and older files of other kinds that are no recordings.
  void fill() {
    for (int n = 0; n < 12; ++n) add(recording(n), 100, 100 - n, true);
    for (const char* other :
         {"bodycam-clip-20240309-070000-0001.mp4", "edit-1710000000000-3.mp4",
          "imported-bodycam-20240309-070000-0002.mp4", "imported-ride.mp4", "bodycam-clipbuf-20240309-070000-0003.mp4",
          "bodycam-20240309-070000-0004.mp4.part", "bodycam-2024-03-09.mp4", "bodycam-20240309-070000-12.mp4"}) {
      add(other, 500, 1000);
    }
  }

  fs::path folder = fs::temp_directory_path() / ("corvane-disk-cap-" + std::to_string(::getpid()));
};

TEST_F(DiskCapTest, TheOldestRecordingsGoWithTheirSidecarsUntilTheRestFits) {
  fill();
  std::set<std::string> before = names();
  apply_disk_cap(folder, disk_cap_bytes(1000));
  std::set<std::string> gone;
  for (const std::string& name : before) {
    if (!names().contains(name)) gone.insert(name);
  }
  std::set<std::string> expected;
  for (int n : {0, 1}) {
    for (const char* suffix : {"", ".meta.json", ".edit.json"}) expected.insert(recording(n) + suffix);
  }
  EXPECT_EQ(gone, expected);
}

TEST_F(DiskCapTest, ARecordingThatCannotBeDeletedIsPassedOver) {
  fill();
  std::vector<fs::path> asked;
  apply_disk_cap(folder, disk_cap_bytes(1000),
                 [&](const nimbra::OwnFolder& where, const nimbra::OwnFolder::File& file) -> nimbra::Status {
                   asked.push_back(where.path() / file.name);
                   if (file.name == recording(0)) return nimbra::make_error("Device or resource busy");
                   return remove_own_file(where, file);
                 });
  EXPECT_TRUE(fs::exists(folder / recording(0)));
  EXPECT_TRUE(fs::exists(sidecar_path(folder / recording(0), "meta.json")));
  for (int n : {1, 2}) EXPECT_FALSE(fs::exists(folder / recording(n))) << n;
  EXPECT_TRUE(fs::exists(folder / recording(3)));
  EXPECT_EQ(asked.size(), 1u + 2 * 3);
}

TEST_F(DiskCapTest, AFolderWithinItsCapOrWithoutRecordingsLosesNothing) {
  add(recording(0), 600, 2);
  add(recording(1), 400, 1);
  add("bodycam-clip-20240309-070000-0001.mp4", 5000, 3);
  apply_disk_cap(folder, disk_cap_bytes(1000));
  EXPECT_EQ(names().size(), 3u);
  apply_disk_cap(folder / "missing", disk_cap_bytes(1));
}

TEST(DiskCapBytesTest, CountsInMebibytesAndSaturates) {
  EXPECT_EQ(disk_cap_bytes(0), 0u);
  EXPECT_EQ(disk_cap_bytes(1000), 1000 * kMiB);
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(disk_cap_bytes(kLargest / kMiB), kLargest / kMiB * kMiB);
  EXPECT_EQ(disk_cap_bytes(kLargest / kMiB + 1), kLargest);
  EXPECT_EQ(disk_cap_bytes(kLargest), kLargest);
}

TEST(RecordingFileNameTest, OnlyARecordingsOwnNameCounts) {
  struct Case {
    const char* name;
    bool recording;
  } cases[] = {
      {"bodycam-20240309-070502-0007.mp4", true},           {"bodycam-20240309-070502-123456.mp4", true},
      {"bodycam-clip-20240309-070502-0007.mp4", false},     {"bodycam-clipbuf-20240309-070502-0007.mp4", false},
      {"imported-bodycam-20240309-070502-0007.mp4", false}, {"bodycam-20240309-070502-007.mp4", false},
      {"bodycam-2024030-070502-0007.mp4", false},           {"bodycam-202403091-070502-0007.mp4", false},
      {"bodycam-20240309-070502-0007.mp4.part", false},     {"bodycam-20240309-070502-0007.MP4", false},
      {"bodycam-20240309-070502-0007x.mp4", false},         {"edit-1710000000000-3.mp4", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_recording_file_name(c.name), c.recording) << c.name;
}

}  // namespace
}  // namespace corvane
