#include "clips/clip_listing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>

#include "recording/clip_meta.h"
#include "recording/recording_files.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using nimbra::Json;

constexpr std::int64_t kBase = 1'700'000'000;  // seconds since 1970

class ClipListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder);
    fs::create_directories(outside);
  }
  void TearDown() override { fs::remove_all(home); }

  // A file of `bytes` bytes, last written at `seconds` since 1970 plus `nanos`.
  static void write(const fs::path& file, std::size_t bytes, std::int64_t seconds, long nanos = 0) {
    std::ofstream(file, std::ios::binary) << std::string(bytes, 'x');
    struct timespec times[2] = {{seconds, nanos}, {seconds, nanos}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
  }
  static void write_text(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

  // Entries are compared whole; this builds the expected one.
  Json entry(const std::string& name, std::uint64_t size, std::uint64_t mtime_ms, const char* kind, Json meta,
             bool has_edit) const {
    return Json{{"name", name},        {"path", (fs::canonical(folder) / name).string()},
                {"size", size},        {"mtimeMs", mtime_ms},
                {"kind", kind},        {"meta", std::move(meta)},
                {"hasEdit", has_edit}, {"damaged", false}};
  }

  fs::path home = fs::temp_directory_path() / ("corvane-clip-listing-" + std::to_string(::getpid()));
  fs::path folder = home / "Recordings";
  fs::path outside = home / "elsewhere";
  ClipsState state;
  nimbra::AssetScope scope;
};

TEST_F(ClipListingTest, ListsTheFoldersVideosWithKindSidecarsAndNewestFirst) {
  const std::string recording = recording_file_name(RecordingMode::Continuous, "20240101-090000-0001");
  const std::string bare_recording = recording_file_name(RecordingMode::Continuous, "20240101-090000-0002");
  const std::string clip = saved_clip_file_name("20240101-090000-0003");
  const std::string imported = saved_clip_file_name("20240101-090000-0004");
  write(folder / recording, 100, kBase + 90, 999'999'999);
  write_clip_meta(folder / recording, kRecordingKind, {1.5, 7.0004}, {"mix", "mic", "desktop"});
  write(folder / bare_recording, 200, kBase + 80);
  write(folder / clip, 300, kBase + 70);
  write_clip_meta(folder / clip, kClipKind, {2.0}, {});
  write_text(sidecar_path(folder / clip, "edit.json"), R"({"v":1})");
  write(folder / "edit-17.mp4", 400, kBase + 60);
  write_text(sidecar_path(folder / "edit-17.mp4", "meta.json"), R"({"v":1,"kind":"edit","markers":[]})");
  write(folder / imported, 500, kBase + 50);
  write_text(sidecar_path(folder / imported, "meta.json"),
             R"({"v":1,"kind":"import","source":"phone.mov","takenAt":1690000000123})");
  write(folder / "holiday.MOV", 600, kBase + 40);
  write_text(sidecar_path(folder / "holiday.MOV", "meta.json"), R"({"v":1,"kind":)");
  write(folder / "Bodycam-Clip-1.m4v", 700, kBase + 30);
  write_text(sidecar_path(folder / "Bodycam-Clip-1.m4v", "meta.json"), "[1,2]");
  write(folder / "Edit-2.mp4", 800, kBase + 20);
  fs::create_directory(sidecar_path(folder / "Edit-2.mp4", "edit.json"));
  write(folder / "old.mp4", 900, -86'400);

  // None of these is listed.
  write(folder / "bodycam-clipbuf-20240101-090000-0005.mp4", 1, kBase + 100);
  write(part_path(folder / "bodycam-20240101-090000-0006.mp4"), 1, kBase + 100);
  write(folder / "notes.txt", 1, kBase + 100);
  write(folder / "film.mkv", 1, kBase + 100);
  write(outside / "far.mp4", 1, kBase + 100);
  fs::create_symlink(outside / "far.mp4", folder / "link.mp4");
  fs::create_directories(folder / "sub.mp4");
  write(folder / "sub.mp4" / "inner.mp4", 1, kBase + 100);

  Json expected = Json::array({
      entry(recording, 100, (kBase + 90) * 1000 + 999, "recording",
            clip_meta_json(kRecordingKind, {1.5, 7.0004}, {"mix", "mic", "desktop"}), false),
      entry(bare_recording, 200, (kBase + 80) * 1000, "recording", nullptr, false),
      entry(clip, 300, (kBase + 70) * 1000, "clip", clip_meta_json(kClipKind, {2.0}, {}), true),
      entry("edit-17.mp4", 400, (kBase + 60) * 1000, "edit", Json::parse(R"({"v":1,"kind":"edit","markers":[]})"),
            false),
      entry(imported, 500, (kBase + 50) * 1000, "import",
            Json::parse(R"({"v":1,"kind":"import","source":"phone.mov","takenAt":1690000000123})"), false),
      entry("holiday.MOV", 600, (kBase + 40) * 1000, "recording", nullptr, false),
      entry("Bodycam-Clip-1.m4v", 700, (kBase + 30) * 1000, "recording", Json::array({1, 2}), false),
      entry("Edit-2.mp4", 800, (kBase + 20) * 1000, "recording", nullptr, false),
      entry("old.mp4", 900, 0, "recording", nullptr, false),
  });
  EXPECT_EQ(scan_clip_folder(fs::canonical(folder)), expected);
  // The member order is part of the answer.
  EXPECT_EQ(scan_clip_folder(fs::canonical(folder))[0].dump(), expected[0].dump());
}

// A sidecar counts as broken (meta null) unless it is a regular file of at
// most 1 MiB holding JSON; a pipe in its place must not stall the listing.
TEST_F(ClipListingTest, OnlySidecarsUpToOneMebibyteAreRead) {
  const std::string small = R"({"v":1,"kind":"clip","markers":[]})";
  auto padded = [&](std::size_t size) { return small + std::string(size - small.size(), ' '); };
  struct Case {
    std::string video;
    std::function<void(const fs::path& sidecar)> make;
    Json meta;
  } cases[] = {
      {"at-limit.mp4", [&](const fs::path& s) { write_text(s, padded(1 << 20)); }, Json::parse(small)},
      {"over-limit.mp4", [&](const fs::path& s) { write_text(s, padded((1 << 20) + 1)); }, nullptr},
      {"pipe.mp4", [](const fs::path& s) { ASSERT_EQ(::mkfifo(s.c_str(), 0600), 0); }, nullptr},
      {"folder.mp4", [](const fs::path& s) { fs::create_directory(s); }, nullptr},
      {"empty.mp4", [&](const fs::path& s) { write_text(s, ""); }, nullptr},
  };
  for (const Case& c : cases) {
    write(folder / c.video, 1, kBase);
    c.make(sidecar_path(folder / c.video, "meta.json"));
  }
  std::map<std::string, Json> listed;
  for (const Json& clip : scan_clip_folder(folder)) listed[clip["name"]] = clip["meta"];
  for (const Case& c : cases) EXPECT_EQ(listed[c.video], c.meta) << c.video;
}

TEST_F(ClipListingTest, AVideoCutShortOfItsBoxesIsListedAsDamaged) {
  // An ftyp box, then media data whose header promises 100 bytes of which 10 are there.
  write_text(folder / "cut.mp4", std::string("\0\0\0\x0c"
                                             "ftypisom"
                                             "\0\0\0\x64"
                                             "mdat",
                                             16) +
                                     "0123456789");
  write(folder / "whole.mp4", 10, kBase);
  std::map<std::string, Json> damaged;
  for (const Json& clip : scan_clip_folder(folder)) damaged[clip["name"]] = clip["damaged"];
  EXPECT_EQ(damaged, (std::map<std::string, Json>{{"cut.mp4", true}, {"whole.mp4", false}}));
}

TEST_F(ClipListingTest, EqualTimesKeepTheListingsOrder) {
  for (int i = 0; i < 40; ++i) write(folder / ("same-" + std::to_string(i) + ".mp4"), 1, kBase);
  write(folder / "newer.mp4", 1, kBase + 1);
  std::vector<std::string> expected = {"newer.mp4"};
  for (const auto& listed : fs::directory_iterator(folder)) {
    if (listed.path().filename() != "newer.mp4") expected.push_back(listed.path().filename().string());
  }
  std::vector<std::string> names;
  for (const Json& clip : scan_clip_folder(folder)) names.push_back(clip["name"]);
  EXPECT_EQ(names, expected);
}

TEST_F(ClipListingTest, FolderChecksComeInOrderWithTheirTexts) {
  write(folder / "notes.mp4", 1, kBase);
  struct Case {
    std::string folder;
    std::string failure;
  } cases[] = {
      {"", "no recording folder set"},
      {" \t\n ", "no recording folder set"},
      {(folder / "notes.mp4").string(), "not a folder"},
      {(home / "missing").string(), "folder not found: No such file or directory"},
      {" " + folder.string(), "folder not found: No such file or directory"},
  };
  for (const Case& c : cases) EXPECT_EQ(open_clip_folder(state, scope, c.folder).error(), c.failure) << c.folder;
  EXPECT_EQ(list_clips(state).error(), "no clips folder open");
  EXPECT_FALSE(state.folder.has_value());
}

TEST_F(ClipListingTest, OpeningAllowsTheFoldersOwnFilesAndAnswersItsListing) {
  fs::create_directories(folder / "sub");
  write(folder / "a.mp4", 3, kBase);
  write(folder / "sub" / "b.mp4", 3, kBase);
  write(outside / "c.mp4", 3, kBase);
  fs::create_symlink(outside / "c.mp4", folder / "c.mp4");
  fs::create_directory_symlink(folder, home / "folder-link");

  // Another spelling of the folder still lists under its canonical path.
  auto opened = open_clip_folder(state, scope, (home / "folder-link" / "sub" / "..").string());
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(*opened, Json::array({entry("a.mp4", 3, kBase * 1000, "recording", nullptr, false)}));
  EXPECT_EQ(*state.folder, fs::canonical(folder));
  EXPECT_EQ(*list_clips(state), *opened);

  EXPECT_TRUE(scope.resolve(folder / "a.mp4").ok());
  EXPECT_FALSE(scope.resolve(folder / "sub" / "b.mp4").ok());
  EXPECT_FALSE(scope.resolve(folder / "c.mp4").ok());

  // A failed open keeps the folder; a vanished folder lists as empty.
  EXPECT_FALSE(open_clip_folder(state, scope, (home / "missing").string()).ok());
  EXPECT_EQ(*state.folder, fs::canonical(folder));
  fs::remove_all(folder);
  EXPECT_EQ(*list_clips(state), Json::array());
}

}  // namespace
}  // namespace corvane
