#include "recording/clip_buffer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "app/error_reports.h"
#include "recording/recorder_loop.h"
#include "recording/tests/clip_loop_fixture.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nimbra::Json;

void write_file(const fs::path& path) { std::ofstream(path) << "footage"; }

ino_t inode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_ino;
}

// How long a segment's only picture lasts.
constexpr auto kOnePicture = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::seconds(1)) / 30;

// The flush finishes the open segment at once, its one picture lasting a
// frame; with the segments before it they play the span, the oldest cut to
// fit by the skip.
TEST_F(ClipLoopTest, TheBufferKeepsItsCountsAndAClipTakesTheNewestSegmentsThatPlayWhatItAsksFor) {
  struct Case {
    std::uint32_t clip_seconds, buffer_seconds, request;
    std::size_t after_rotation, after_flush, clip_segments;
    SteadyClock::duration skip;
  } cases[] = {
      {30, 0, 0, 17, 17, 16, kOnePicture},  {30, 120, 90, 62, 62, 46, kOnePicture},  {30, 120, 300, 62, 62, 62, 0s},
      {0, 0, 0, 3, 3, 2, 1s + kOnePicture}, {30, 0, 7, 17, 17, 5, 1s + kOnePicture},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.clip_seconds) + "/" + std::to_string(c.buffer_seconds) + " asking " +
                 std::to_string(c.request));
    TearDown();
    jobs.clear();
    writers.files.clear();
    start(c.clip_seconds, c.buffer_seconds);
    frames_every_two_seconds(80);
    // The listed segments and the one being written.
    EXPECT_EQ(segments_on_disk(), c.after_rotation + 1);
    request({c.request});
    EXPECT_EQ(segments_on_disk(), c.after_flush);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].segments.size(), c.clip_segments);
    EXPECT_EQ(jobs[0].skip, c.skip);
    // The clip ends at the segment the flush finished.
    EXPECT_EQ(inode_of(jobs[0].segments.back()), inode_of(writers.files.back()->path));
    EXPECT_EQ(jobs[0].output_folder, user_folder);
    EXPECT_TRUE(jobs[0].track_names.empty());
  }
  EXPECT_EQ(thread_names.back(), "bodycam-clip-join");
}

TEST_F(ClipLoopTest, MarkersLandAtTheirPlaceInEachClipAndOnesInGapsAreDropped) {
  start(30, 0);
  frame();
  mark_at(500ms);
  clock += 500ms;
  frame();
  clock += 500ms;
  // The flush ends the segment a frame after its last picture, and leaves a
  // gap until the next frame at 2 s.
  request({30});
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].marker_times, (std::vector<double>{0.5}));
  mark_at(1500ms);
  mark_at(3s);
  clock = kStart + 2s;
  frame();
  clock += 2s;
  frame();
  request({6});
  ASSERT_EQ(jobs.size(), 2u);
  // Segments 0-0.533 s, 2-4 s and the flush's one-frame one: 3 s lies 1 s
  // into the second, after the first's 0.533 s; 1.5 s lies in the gap.
  EXPECT_EQ(jobs[1].segments.size(), 3u);
  EXPECT_EQ(jobs[1].marker_times,
            (std::vector<double>{0.5, std::chrono::duration<double>(500ms + kOnePicture + 1s).count()}));
}

TEST_F(ClipLoopTest, AMarkerOneSecondIntoTheSecondOfThreeSegmentsIsAtThreeSeconds) {
  start(30, 0);
  frames_every_two_seconds(3);
  mark_at(3s);
  clock += 2s;
  request({6});
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].marker_times, (std::vector<double>{3.0}));
}

TEST_F(ClipLoopTest, RequestsInOnePassGetConsecutiveJoinFoldersEndingAtTheSameSegment) {
  start(30, 0);
  request({30});
  EXPECT_EQ(failed_clip_errors(), (std::vector<std::string>{"no buffered footage yet"}));
  EXPECT_TRUE(jobs.empty());

  frame();
  clock += 1s;
  request({30, 4});
  ASSERT_EQ(jobs.size(), 2u);
  // One short segment, finished by the flush.
  for (const ClipJoinJob& job : jobs) {
    ASSERT_EQ(job.segments.size(), 1u);
    EXPECT_EQ(job.segments[0].filename(), "0000.mp4");
    EXPECT_EQ(inode_of(job.segments[0]), inode_of(writers.files[0]->path));
  }
  std::string prefix = "join-" + std::to_string(::getpid()) + "-";
  std::string first = jobs[0].join_folder.filename().string();
  std::string second = jobs[1].join_folder.filename().string();
  ASSERT_TRUE(first.starts_with(prefix) && second.starts_with(prefix));
  EXPECT_EQ(std::stoull(second.substr(prefix.size())), std::stoull(first.substr(prefix.size())) + 1);
  EXPECT_EQ(jobs[0].join_folder.parent_path(), clip_folder);
}

TEST_F(ClipLoopTest, AFailedLinkIsCopiedAndAFailedCopyLeavesAGapInTheNames) {
  // No segment after the first can be linked; the third cannot be copied
  // either.
  int links = 0;
  parts.clip_files.link = [&](const fs::path& from, const fs::path& to) -> nimbra::Status {
    if (++links >= 2) return nimbra::make_error("Invalid cross-device link");
    return hard_link_file(from, to);
  };
  int copies = 0;
  parts.clip_files.copy = [&](const fs::path& from, const fs::path& to) -> nimbra::Status {
    if (++copies == 2) return nimbra::make_error("No space left on device");
    return copy_whole_file(from, to);
  };
  start(30, 0);
  frames_every_two_seconds(4);
  request({6});
  ASSERT_EQ(jobs.size(), 1u);
  const ClipJoinJob& job = jobs[0];
  // Three segments of 2 s and the flush's empty one.
  ASSERT_EQ(job.segments.size(), 3u);
  EXPECT_EQ(job.segments[0].filename(), "0000.mp4");
  EXPECT_EQ(job.segments[1].filename(), "0001.mp4");
  EXPECT_FALSE(fs::exists(job.join_folder / "0002.mp4"));
  EXPECT_EQ(job.segments[2].filename(), "0003.mp4");
  // The copy has its own inode and the same bytes.
  const fs::path& copied_from = writers.files[1]->path;
  EXPECT_NE(inode_of(job.segments[1]), inode_of(copied_from));
  EXPECT_EQ(fs::file_size(job.segments[1]), fs::file_size(copied_from));
}

TEST_F(ClipLoopTest, AJoinThatCannotStartIsLoggedAndReportedAndItsFolderStays) {
  for (bool with_join : {true, false}) {
    SCOPED_TRACE(with_join ? "thread start fails" : "no join");
    TearDown();
    events.clear();
    lines.clear();
    thread_error = "Resource temporarily unavailable";
    if (!with_join) parts.join_clip = nullptr;
    start(30, 0);
    frame();
    clock += 2s;
    request({0});
    EXPECT_TRUE(jobs.empty());
    EXPECT_EQ(failed_clip_errors(), (std::vector<std::string>{"couldn't start the clip join"}));
    std::string reason = with_join ? *thread_error : "no clip join in this build";
    EXPECT_EQ(lines.back(), (LogLine{kDiagError, "bodycam recorder: couldn't start the clip join: " + reason}));
    std::size_t join_folders = 0;
    for (const auto& entry : fs::directory_iterator(clip_folder)) {
      join_folders += entry.path().filename().string().starts_with("join-") && fs::exists(entry.path() / "0000.mp4");
    }
    EXPECT_EQ(join_folders, 1u);
  }
}

TEST_F(ClipLoopTest, StopDeletesTheBufferAndTheOpenSegmentButNotSavedClips) {
  start(30, 0);
  write_file(user_folder / "bodycam-clip-20260101-120000-0001.mp4");
  frames_every_two_seconds(5);
  request({4});
  ASSERT_EQ(jobs.size(), 1u);
  frame();
  EXPECT_EQ(segments_on_disk(), 6u);
  run->end();
  EXPECT_EQ(segments_on_disk(), 0u);
  EXPECT_TRUE(fs::exists(user_folder / "bodycam-clip-20260101-120000-0001.mp4"));
  // The join's links keep the footage of the saved clip.
  for (const fs::path& segment : jobs[0].segments) EXPECT_TRUE(fs::exists(segment));
  EXPECT_TRUE(failed_clip_errors().empty());
}

TEST_F(ClipLoopTest, AClipFolderOthersCouldReachIsNeitherWrittenNorEmptied) {
  fs::path elsewhere = folder / "elsewhere";
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a link", [&] { fs::create_directory_symlink(elsewhere, clip_folder); }},
      {"another user's", [&] { ASSERT_EQ(::chown(clip_folder.c_str(), 4242, 4242), 0); }},
      {"open to all", [&] { fs::permissions(clip_folder, fs::perms::all); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    lines.clear();
    writers.opens.clear();
    fs::create_directories(elsewhere);
    fs::create_directories(clip_folder.parent_path());
    if (std::string(c.what) != "a link") fs::create_directory(clip_folder);
    c.make();
    fs::path leftover = clip_folder / "bodycam-clipbuf-20260101-120000-0001.mp4";
    write_file(leftover);
    start(30, 0);
    frame();
    EXPECT_TRUE(fs::exists(leftover));
    EXPECT_EQ(writers.opens.size(), 0u);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().second.starts_with("clip folder not used: ")) << lines.front().second;
    EXPECT_TRUE(lines.back().second.starts_with("open failed: clip folder not used: ")) << lines.back().second;
  }
}

TEST(ClipFolderTest, AFreshClipFolderIsPrivate) {
  fs::path folder = test_folder("corvane-private-folder");
  fs::remove_all(folder);
  ASSERT_TRUE(make_private_folder(folder / "cache" / "clips")) << "made";
  EXPECT_EQ(fs::status(folder / "cache" / "clips").permissions(), fs::perms::owner_all);
  EXPECT_TRUE(make_private_folder(folder / "cache" / "clips")) << "found again";
  fs::remove_all(folder);
}

TEST(ClipFolderTest, TheBufferFolderIsTheAppsOwnInTheUsersCache) {
  const char* saved = std::getenv("XDG_CACHE_HOME");
  setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
  EXPECT_EQ(clip_buffer_folder(), fs::path("/somewhere/cache/com.velqur5a.nimbra-app/tolvo-bodycam-clips"));
  if (saved)
    setenv("XDG_CACHE_HOME", saved, 1);
  else
    unsetenv("XDG_CACHE_HOME");
}

TEST(ClipFolderTest, StartUpRemovesLeftoverSegmentsAndStaleJoinFoldersOnly) {
  fs::path folder = test_folder("corvane-clip-start");
  fs::path clips = folder / "clips";
  fs::path user = folder / "user";
  fs::create_directories(user);
  auto now = fs::file_time_type::clock::now();
  for (auto [name, age] : {std::pair{"join-1-0", 601s}, {"join-1-1", 599s}, {"join-1-2", -100s}}) {
    fs::create_directories(clips / name);
    write_file(clips / name / "0000.mp4");
    fs::last_write_time(clips / name, now - age);
  }
  for (const fs::path& in : {clips, user}) {
    write_file(in / "bodycam-clipbuf-20260101-120000-0001.mp4");
    // What a recorder killed while writing a segment left.
    write_file(in / "bodycam-clipbuf-20260101-120000-0003.mp4.part");
    write_file(in / "bodycam-clipbuf-notes.txt");
    write_file(in / "bodycam-20260101-120000-0002.mp4");
  }
  clean_clip_buffer_folders(clips, user, now);
  std::set<std::string> left;
  for (const fs::path& in : {clips, user}) {
    for (const auto& entry : fs::directory_iterator(in))
      left.insert(in.filename().string() + "/" + entry.path().filename().string());
  }
  EXPECT_EQ(left, (std::set<std::string>{"clips/join-1-1", "clips/join-1-2", "clips/bodycam-clipbuf-notes.txt",
                                         "clips/bodycam-20260101-120000-0002.mp4", "user/bodycam-clipbuf-notes.txt",
                                         "user/bodycam-20260101-120000-0002.mp4"}));
  fs::remove_all(folder);
}

TEST(ClipBufferPruneTest, ADeleteThatFailsWhileTheFileStaysIsRetriedAtTheNextPrune) {
  fs::path folder = test_folder("corvane-clip-prune");
  fs::create_directories(folder);
  for (const char* name : {"a", "b", "c", "gone"}) write_file(folder / name);
  fs::remove(folder / "gone");
  bool busy = true;
  std::vector<fs::path> asked;
  FileRemover remove = [&](const fs::path& file) -> nimbra::Status {
    asked.push_back(file.filename());
    if (file.filename() == "gone") return nimbra::make_error("No such file or directory");
    if (busy && file.filename() == "a") return nimbra::make_error("Device or resource busy");
    return remove_file(file);
  };
  ClipBuffer list{folder / "gone", folder / "a"};
  clip_buffer_prune(list, folder / "b", 1, remove);
  EXPECT_EQ(list, (ClipBuffer{folder / "b"}));
  EXPECT_TRUE(fs::exists(folder / "a"));
  busy = false;
  asked.clear();
  clip_buffer_prune(list, folder / "c", 1, remove);
  // The pending delete is tried first; a path that failed but is gone is not.
  EXPECT_EQ(asked, (std::vector<fs::path>{"a", "b"}));
  EXPECT_FALSE(fs::exists(folder / "a"));
  EXPECT_FALSE(fs::exists(folder / "b"));
  asked.clear();
  clip_buffer_prune(list, folder / "d", 1, remove);
  EXPECT_EQ(asked, (std::vector<fs::path>{"c"}));
  fs::remove_all(folder);
}

TEST(ClipBufferPruneTest, InsertReplacesARecordAndUnlistedRecordsAreDropped) {
  SegmentTable table;
  clip_buffer_insert(table, "a", {SteadyClock::time_point{1s}, 2s, nullptr});
  clip_buffer_insert(table, "a", {SteadyClock::time_point{5s}, 1s, nullptr});
  clip_buffer_insert(table, "b", {SteadyClock::time_point{7s}, 2s, nullptr});
  drop_unlisted_segments(table, {"a"});
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table.at("a").start, SteadyClock::time_point{5s});
  EXPECT_EQ(table.at("a").duration, 1s);
}

}  // namespace
}  // namespace corvane
