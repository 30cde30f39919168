// The folders that hold a member's files beside the program's own: every
// caller of the folder owner meets planted links, the member's files named
// with the program's prefixes, pipes and files being written, and nothing
// outside the folder is opened, read, written or deleted.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "clips/clip_listing.h"
#include "clips/clips_state.h"
#include "map/map_tiles.h"
#include "nimbra/asset_scope.h"
#include "nimbra/files.h"
#include "recording/recording_disk_cap.h"
#include "recording/recording_repair.h"
#include "updater/program_replacement.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kFolderMiB = 1'048'576;

// Every open, read, write, change or deletion of what is in a folder.
class FolderWatch {
 public:
  explicit FolderWatch(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    constexpr std::uint32_t kEvents =
        IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE | IN_DELETE_SELF | IN_MOVED_FROM |
        IN_MOVED_TO | IN_CREATE | IN_MOVE_SELF;
    std::vector<fs::path> folders = {folder};
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_directory() && !entry.is_symlink()) folders.push_back(entry.path());
    }
    for (const fs::path& watched : folders) ::inotify_add_watch(fd_, watched.c_str(), kEvents);
  }
  ~FolderWatch() { ::close(fd_); }

  // What happened since the watch began, as "event name".
  std::vector<std::string> seen() {
    std::vector<std::string> events;
    alignas(inotify_event) char buffer[64 << 10];
    for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        auto* event = reinterpret_cast<inotify_event*>(at);
        events.push_back(std::to_string(event->mask) + " " + (event->len ? event->name : ""));
        at += sizeof(inotify_event) + event->len;
      }
    }
    return events;
  }

 private:
  int fd_;
};

class MemberFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(home);
    fs::create_directories(folder);
    fs::create_directories(outside / "level");
    // The member's files elsewhere, which links in the folder lead to.
    write(outside / "saved.mp4", std::string(100 * kFolderMiB / 100, 'v'));
    fs::resize_file(outside / "saved.mp4", 100 * kFolderMiB);
    write(outside / "download.mp4.part", "the member's download");
    write(outside / "notes.webp.tmp-0123456789abcdef", "the member's");
    write(outside / "level" / "0_0.webp", "RIFF\0\0\0\0WEBP tile elsewhere");
    ASSERT_EQ(::mkfifo((outside / "pipe").c_str(), 0600), 0);
    make_old(outside / "download.mp4.part");
    make_old(outside / "notes.webp.tmp-0123456789abcdef");
  }
  void TearDown() override { fs::remove_all(home); }

 public:
  static void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  // Last changed a day before the program started, as an earlier run's file.
  static void make_old(const fs::path& file) {
    struct timespec times[2] = {{std::time(nullptr) - 86'400, 0}, {std::time(nullptr) - 86'400, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
  }
  static void old_file(const fs::path& file, std::uint64_t size = 16) {
    write(file, "x");
    fs::resize_file(file, size);
    make_old(file);
  }
 protected:
  void link(const fs::path& target, const fs::path& name) {
    fs::create_symlink(target, name);
    make_old(name);
  }
  void pipe(const fs::path& name) { ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0) << name; }
  static std::set<std::string> names(const fs::path& dir) {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) found.insert(entry.path().filename().string());
    return found;
  }

  // Planted in every folder a caller looks after: links of the program's
  // names to the member's files elsewhere, the member's own files with the
  // program's prefixes, pipes of those names, and a temporary file being
  // written now.
  void plant(const fs::path& dir) {
    link(outside / "saved.mp4", dir / "bodycam-20240309-070001-0000.mp4");
    link(outside / "download.mp4.part", dir / "bodycam-20240309-070002-0000.mp4.part");
    link(outside / "download.mp4.part", dir / "ride.mp4.import-part");
    link(outside / "notes.webp.tmp-0123456789abcdef", dir / "notes.webp.tmp-0123456789abcdef");
    link(outside / "pipe", dir / "edit-1700000000000-1.mp4.part");
    link(outside / "level", dir / "z2");
    link(outside, dir / "summer");
    old_file(dir / "bodycam-boda.mp4.part");
    old_file(dir / "bodycam-clip-20240309-070004-0000.mp4", 50 * kFolderMiB);
    old_file(dir / "ride.mp4.part");
    old_file(dir / "bodycam-2024-03-09.mp4", 50 * kFolderMiB);
    pipe(dir / "bodycam-20240309-070003-0000.mp4");
    pipe(dir / "bodycam-20240309-070006-0000.mp4.part");
    pipe(dir / "trip.mp4.import-part");
    pipe(dir / "x.webp.tmp-00000000000000ff");
    writing = std::make_unique<std::ofstream>(dir / "y.webp.tmp-00000000000000aa");
    *writing << "being written" << std::flush;
  }
  // The member's files planted in the folder, all still there.
  std::set<std::string> planted() const {
    return {"bodycam-20240309-070001-0000.mp4",
            "bodycam-20240309-070002-0000.mp4.part",
            "ride.mp4.import-part",
            "notes.webp.tmp-0123456789abcdef",
            "edit-1700000000000-1.mp4.part",
            "z2",
            "summer",
            "bodycam-boda.mp4.part",
            "bodycam-clip-20240309-070004-0000.mp4",
            "ride.mp4.part",
            "bodycam-2024-03-09.mp4",
            "bodycam-20240309-070003-0000.mp4",
            "bodycam-20240309-070006-0000.mp4.part",
            "trip.mp4.import-part",
            "x.webp.tmp-00000000000000ff",
            "y.webp.tmp-00000000000000aa"};
  }

  // Runs a caller and says whether it came back within 60 s; one stuck on a
  // pipe is freed by opening the pipes' other ends.
  bool returns(const std::function<void()>& call, const std::vector<fs::path>& pipes) {
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(60)) == std::future_status::ready) return true;
    for (const fs::path& pipe : pipes) ::close(::open(pipe.c_str(), O_RDWR | O_NONBLOCK));
    done.wait();
    return false;
  }

  fs::path home = fs::temp_directory_path() / ("corvane-member-folders-" + std::to_string(::getpid()));
  fs::path folder = home / "Recordings";
  fs::path outside = home / "elsewhere";
  std::unique_ptr<std::ofstream> writing;
};

// One caller of the folder owner: what it is given, and what of the
// program's own it must still take away, so that a caller doing nothing
// cannot pass.
struct FolderCaller {
  const char* name;
  // Adds the program's own leftovers of an earlier run; answers their names.
  std::function<std::set<std::string>(MemberFoldersTest&, const fs::path&)> own;
  std::function<void(const fs::path&)> run;
};

TEST_F(MemberFoldersTest, EveryCallerTakesOnlyItsOwnFilesAndNothingOutside) {
  nimbra::AssetScope scope;
  ClipsState state;
  const FolderCaller callers[] = {
      {"the dashcam disk cap",
       [](MemberFoldersTest& test, const fs::path& dir) {
         for (int n = 0; n < 3; ++n) test.old_file(dir / ("bodycam-20240309-07001" + std::to_string(n) + "-0000.mp4"));
         return std::set<std::string>{"bodycam-20240309-070010-0000.mp4", "bodycam-20240309-070011-0000.mp4",
                                      "bodycam-20240309-070012-0000.mp4"};
       },
       [](const fs::path& dir) { apply_disk_cap(dir, 1); }},
      {"the recorder's repair",
       [](MemberFoldersTest& test, const fs::path& dir) {
         test.old_file(dir / "bodycam-20240309-070020-0000.mp4.part");
         return std::set<std::string>{"bodycam-20240309-070020-0000.mp4.part"};
       },
       [](const fs::path& dir) { repair_unfinished_recordings(dir); }},
      {"the clip folder's sweep of exports and imports",
       [](MemberFoldersTest& test, const fs::path& dir) {
         test.old_file(dir / "edit-1700000000000-2.mp4.part");
         test.old_file(dir / "holiday.mp4.import-part");
         return std::set<std::string>{"edit-1700000000000-2.mp4.part", "holiday.mp4.import-part"};
       },
       [&](const fs::path& dir) { EXPECT_TRUE(open_clip_folder(state, scope, dir.string()).ok()); }},
      {"the start's sweep of temporary files",
       [](MemberFoldersTest& test, const fs::path& dir) {
         test.old_file(dir / "settings.json.tmp-0123456789abcdef");
         return std::set<std::string>{"settings.json.tmp-0123456789abcdef"};
       },
       [](const fs::path& dir) { nimbra::sweep_leftovers(dir); }},
      {"the updater's sweep of replacements",
       [](MemberFoldersTest& test, const fs::path& dir) {
         test.old_file(dir / ".corvane.update-Ab3dE9");
         return std::set<std::string>{".corvane.update-Ab3dE9"};
       },
       [](const fs::path& dir) { sweep_replacement_leftovers(dir / "corvane"); }},
  };
  for (const FolderCaller& caller : callers) {
    SCOPED_TRACE(caller.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    plant(folder);
    std::set<std::string> own = caller.own(*this, folder);
    FolderWatch watch(outside);
    EXPECT_TRUE(returns([&] { caller.run(folder); },
                        {folder / "bodycam-20240309-070003-0000.mp4", folder / "bodycam-20240309-070006-0000.mp4.part",
                         folder / "trip.mp4.import-part", folder / "x.webp.tmp-00000000000000ff", outside / "pipe"}));
    EXPECT_EQ(watch.seen(), std::vector<std::string>()) << "the files elsewhere were touched";
    std::set<std::string> left = names(folder);
    for (const std::string& name : planted()) EXPECT_TRUE(left.contains(name)) << name << " was taken";
    for (const std::string& name : own) EXPECT_FALSE(left.contains(name)) << name << " was left";
    EXPECT_EQ(fs::file_size(outside / "download.mp4.part"), 21u);
    writing.reset();
  }
}

// The cap counted a link named like a recording as the file it leads to and
// deleted the real recordings to make room for it.
TEST_F(MemberFoldersTest, TheDiskCapCountsNoLinkAndKeepsTheRecordingsThatFit) {
  for (int n = 0; n < 3; ++n) old_file(folder / ("bodycam-20240309-07001" + std::to_string(n) + "-0000.mp4"), kFolderMiB);
  plant(folder);
  apply_disk_cap(folder, 3 * kFolderMiB);
  for (int n = 0; n < 3; ++n) {
    EXPECT_TRUE(fs::exists(folder / ("bodycam-20240309-07001" + std::to_string(n) + "-0000.mp4"))) << n;
  }
  EXPECT_EQ(fs::file_size(outside / "saved.mp4"), 100 * kFolderMiB);
}

// Map folders: the sweep reaches the level folders it owns and follows no
// map or level folder that is a link; neither do the listing, the size or
// the deletion.
TEST_F(MemberFoldersTest, TileFoldersThatAreLinksAreNeitherFollowedNorEmptied) {
  fs::path root = folder / "map-tiles";
  fs::create_directories(root / "fall2026" / "z1");
  old_file(root / "fall2026" / "z1" / "3_4.webp.tmp-0123456789abcdef");
  old_file(root / "fall2026" / "0_0.json.tmp-0123456789abcdef");
  write(root / "fall2026" / "z1" / "3_4.webp", "RIFF\0\0\0\0WEBP");
  plant(root / "fall2026" / "z1");
  link(outside / "level", root / "fall2026" / "z3");
  link(outside, root / "summer");
  FolderWatch watch(outside);

  sweep_tile_leftovers(root);
  EXPECT_FALSE(fs::exists(root / "fall2026" / "z1" / "3_4.webp.tmp-0123456789abcdef"));
  EXPECT_FALSE(fs::exists(root / "fall2026" / "0_0.json.tmp-0123456789abcdef"));
  EXPECT_TRUE(fs::exists(root / "fall2026" / "z1" / "3_4.webp"));
  std::set<std::string> left = names(root / "fall2026" / "z1");
  for (const std::string& name : planted()) EXPECT_TRUE(left.contains(name)) << name;

  EXPECT_FALSE(open_map_folder(root / "summer").ok());
  auto map = open_map_folder(root / "fall2026");
  ASSERT_TRUE(map.ok()) << map.error();
  EXPECT_FALSE(map->open_folder("z3").ok());
  // The bytes of the files inside, links not followed.
  std::uint64_t inside = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root / "fall2026")) {
    if (entry.is_regular_file() && !entry.is_symlink()) inside += entry.file_size();
  }
  EXPECT_EQ(dir_size(*map), inside);
  auto root_folder = nimbra::OwnFolder::open(root);
  ASSERT_TRUE(root_folder.ok());
  ASSERT_TRUE(root_folder->remove_folder("summer"));
  ASSERT_TRUE(root_folder->remove_folder("fall2026"));
  EXPECT_EQ(names(root), std::set<std::string>());
  EXPECT_EQ(watch.seen(), std::vector<std::string>()) << "the files elsewhere were touched";
  EXPECT_TRUE(fs::exists(outside / "level" / "0_0.webp"));
}

bool is_folder_rule_source(const fs::path& relative) {
  for (const fs::path& part : relative) {
    if (part == "tests" || part == "bench" || part == "e2e" || part == "tools") return false;
  }
  return relative.extension() == ".cpp";
}

// The files that reach the member's folders through the owner, each met by a
// caller above, and those that walk, rename or delete by path for a reason
// of their own.
const std::set<std::string> kCallers = {
    "host/recording/recording_disk_cap.cpp", "host/recording/recording_repair.cpp", "host/clips/clip_listing.cpp",
    "host/app/setup.cpp",                    "host/updater/program_replacement.cpp", "host/map/map_tiles.cpp",
    "host/commands/host_commands.cpp",       "host/updater/updater_plugin.cpp",
};
const std::map<std::string, const char*> kByPath = {
    {"shell/core/files.cpp", "the writer renames and removes the temporary file it made"},
    {"shell/core/own_folder.cpp", "the owner itself"},
    {"host/recording/recording_disk_cap.cpp", "remove_file, for the private clip buffer"},
    {"host/recording/mp4_writer.cpp", "renames and removes the part file it is writing"},
    {"host/recording/clip_join.cpp", "renames and removes the part it joins, and its private join folder"},
    {"host/recording/clip_buffer.cpp", "the private cache folder of the clip buffer"},
    {"host/clips/clip_import.cpp", "renames and removes the import file it created"},
    {"host/clips/export_sessions.cpp", "renames and removes the export file it created, as the member asked"},
    {"host/clips/clip_listing.cpp", "lists without writing: each entry is looked at, not followed"},
    {"host/updater/program_replacement.cpp", "renames and removes the replacement it created"},
    {"host/session/crash_report.cpp", "reads the system's report folders"},
    {"host/bodycam/ivf_file.cpp", "renames the part file it wrote"},
};

TEST(MemberFolderSources, EveryWalkRenameOrDeletionGoesThroughTheOwnerOrHasItsReason) {
  const std::regex by_path(
      R"(fs::remove|remove_all|directory_iterator|::unlink\b|unlinkat|fs::rename|::rename\b|renameat|resize_file)");
  const std::regex owner(R"(OwnFolder|sweep_leftovers|sweep_replacement_leftovers|sweep_tile_leftovers)");
  std::set<std::string> callers;
  std::vector<std::string> unexplained;
  for (const char* top : {"host", "shell"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(CORVANE_SOURCE_DIR) / top)) {
      std::string relative = fs::relative(entry.path(), CORVANE_SOURCE_DIR).string();
      if (!entry.is_regular_file() || !is_folder_rule_source(relative)) continue;
      std::ifstream in(entry.path());
      int number = 0;
      for (std::string line; std::getline(in, line);) {
        ++number;
        // The patterns run only on lines that name one of their words.
        bool named = false;
        for (const char* word : {"remove", "unlink", "rename", "directory_iterator", "resize_file", "Own", "sweep_"}) {
          named = named || line.find(word) != std::string::npos;
        }
        if (!named) continue;
        if (std::regex_search(line, owner) && !relative.starts_with("shell/")) callers.insert(relative);
        if (std::regex_search(line, by_path) && !kByPath.contains(relative)) {
          unexplained.push_back(relative + ":" + std::to_string(number) + ": " + line);
        }
      }
    }
  }
  EXPECT_EQ(callers, kCallers) << "a caller of the folder owner that the tests above do not meet";
  EXPECT_TRUE(unexplained.empty()) << testing::PrintToString(unexplained);
}

}  // namespace
}  // namespace corvane
