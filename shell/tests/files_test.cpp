#include "nimbra/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace nimbra {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder);
    fs::create_directories(outside);
  }
  void TearDown() override { fs::remove_all(home); }

  static void put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  static std::string text_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
  }

  fs::path home = fs::temp_directory_path() / ("nimbra-files-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path folder = home / "folder";
  fs::path outside = home / "outside";
};

// Each kind of thing a name can be, read under each rule: a pipe or a device
// is refused at once instead of waited on, and a link only where it is
// followed.
TEST_F(FilesTest, TheOpenerReadsOnlyRegularFilesUnderTheFoldersLinkRule) {
  put(folder / "plain", "plain text");
  put(outside / "secret", "secret");
  fs::create_symlink(outside / "secret", folder / "link");
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  fs::create_directory(folder / "dir");
  put(folder / "large", std::string(101, 'x'));
  struct Case {
    fs::path file;
    Links links;
    std::string read;  // empty: refused with `error`
    std::string error;
  } cases[] = {
      {folder / "plain", Links::Refuse, "plain text", ""},
      {folder / "plain", Links::Follow, "plain text", ""},
      {folder / "link", Links::Follow, "secret", ""},
      {folder / "link", Links::Refuse, "", "Too many levels of symbolic links"},
      {folder / "pipe", Links::Follow, "", "not a regular file"},
      {folder / "pipe", Links::Refuse, "", "not a regular file"},
      {"/dev/zero", Links::Follow, "", "not a regular file"},
      {folder / "dir", Links::Follow, "", "not a regular file"},
      {folder / "missing", Links::Follow, "", "No such file or directory"},
      {folder / "large", Links::Follow, "", "larger than 100 bytes"},
  };
  for (const Case& c : cases) {
    auto read = read_regular_file(c.file, 100, c.links);
    if (c.read.empty()) {
      ASSERT_FALSE(read.ok()) << c.file;
      EXPECT_EQ(read.error(), "cannot read " + c.file.string() + ": " + c.error) << c.file;
      auto opened = open_regular_file(c.file, c.links);
      if (c.error.starts_with("larger")) continue;
      ASSERT_FALSE(opened.ok()) << c.file;
      EXPECT_EQ(opened.error(), c.error) << c.file;
    } else {
      ASSERT_TRUE(read.ok()) << c.file << ": " << read.error();
      EXPECT_EQ(*read, c.read) << c.file;
    }
  }
  EXPECT_EQ(read_regular_file(folder / "large", 101, Links::Follow).value_or(""), std::string(101, 'x'));
}

TEST_F(FilesTest, TheWriterReplacesALinkOrItsTargetAsTheFoldersRuleSays) {
  put(outside / "target", "outside");
  ::chmod((outside / "target").c_str(), 0600);
  fs::create_symlink(outside / "target", folder / "followed");
  fs::create_symlink(outside / "target", folder / "refused");
  ASSERT_TRUE(write_file_atomically(folder / "followed", "through", Links::Follow).ok());
  EXPECT_TRUE(fs::is_symlink(folder / "followed"));
  EXPECT_EQ(text_of(outside / "target"), "through");
  EXPECT_EQ(fs::status(outside / "target").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  ASSERT_TRUE(write_file_atomically(folder / "refused", "in place", Links::Refuse).ok());
  EXPECT_FALSE(fs::is_symlink(folder / "refused"));
  EXPECT_EQ(text_of(folder / "refused"), "in place");
  EXPECT_EQ(text_of(outside / "target"), "through");
  // No temporary file stays behind either way.
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"followed", "refused"}));
  EXPECT_EQ(names_in(outside), (std::set<std::string>{"target"}));
}

TEST_F(FilesTest, AFailedWriteKeepsTheOldFileAndNoTemporaryOne) {
  put(folder / "file", "old");
  WriteCall full_disk = [](int, const void*, std::size_t) -> ssize_t { return 0; };
  auto written = write_file_atomically(folder / "file", "new", Links::Refuse, full_disk);
  EXPECT_EQ(written.error(), "cannot write " + (folder / "file").string() + ": No space left on device");
  EXPECT_EQ(text_of(folder / "file"), "old");
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"file"}));
}

// The temporary files of writers at once have names of their own: each
// write lands whole and none takes another's bytes.
TEST_F(FilesTest, WritersAtOnceNeverShareATemporaryFile) {
  std::vector<std::string> texts;
  for (char c = 'a'; c < 'a' + 8; ++c) texts.push_back(std::string(1 << 20, c));
  std::vector<std::thread> writers;
  for (const std::string& text : texts) {
    writers.emplace_back([&, text] { EXPECT_TRUE(write_file_atomically(folder / "file", text, Links::Refuse).ok()); });
  }
  for (auto& writer : writers) writer.join();
  std::string result = text_of(folder / "file");
  EXPECT_NE(std::find(texts.begin(), texts.end(), result), texts.end());
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"file"}));
}

TEST_F(FilesTest, ANewFileIsNeverOneThatExistsOrALink) {
  put(folder / "taken", "member's");
  fs::create_symlink(outside / "nowhere", folder / "dangling");
  for (const char* name : {"taken", "dangling"}) {
    auto created = create_new_file(folder / name);
    ASSERT_FALSE(created.ok()) << name;
    EXPECT_EQ(created.error(), "File exists") << name;
    EXPECT_EQ(errno, EEXIST) << name;
  }
  EXPECT_FALSE(fs::exists(outside / "nowhere"));
  EXPECT_EQ(text_of(folder / "taken"), "member's");
  EXPECT_TRUE(create_new_file(folder / "fresh").ok());
}

TEST_F(FilesTest, AppendsGoOnlyToRegularFiles) {
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  EXPECT_FALSE(append_to_file(folder / "pipe", "x", Links::Follow).ok());
  ASSERT_TRUE(append_to_file(folder / "log", "one ", Links::Follow).ok());
  ASSERT_TRUE(append_to_file(folder / "log", "two", Links::Follow).ok());
  EXPECT_EQ(text_of(folder / "log"), "one two");
  put(outside / "target", "outside");
  fs::create_symlink(outside / "target", folder / "link");
  EXPECT_FALSE(append_to_file(folder / "link", "x", Links::Refuse).ok());
  EXPECT_EQ(text_of(outside / "target"), "outside");
}

TEST_F(FilesTest, OnlyOurOwnLeftoversOfEarlierRunsAreSwept) {
  auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(1);
  struct Case {
    std::string name;
    bool earlier_run;
    bool swept;
  } cases[] = {
      {"settings.json.tmp-0123456789abcdef", true, true},
      {"settings.json.tmp-0123456789abcdef", false, false},  // a write of this run
      {"settings.json.tmp-0123456789ABCDEF", true, false},
      {"settings.json.tmp-0123", true, false},
      {".tmp-0123456789abcdef", true, false},
      {"holiday.mp4", true, false},
      {"edit-1-2.mp4.part", true, true},  // ours by the caller's rule
      {"holiday.mp4.part", true, false},
  };
  for (const Case& c : cases) {
    fs::path dir = folder / (c.name + (c.earlier_run ? "-earlier" : "-now"));
    fs::create_directory(dir);
    put(dir / c.name, "x");
    if (c.earlier_run) fs::last_write_time(dir / c.name, earlier);
    sweep_leftovers(dir, [](std::string_view name) { return name.starts_with("edit-") && name.ends_with(".part"); });
    EXPECT_EQ(fs::exists(dir / c.name), !c.swept) << c.name << " " << c.earlier_run;
  }
  // A link of such a name is no file of ours.
  fs::path links = folder / "links";
  fs::create_directory(links);
  put(outside / "target", "member's");
  fs::create_symlink(outside / "target", links / "a.tmp-0123456789abcdef");
  sweep_leftovers(links);
  EXPECT_TRUE(fs::is_symlink(links / "a.tmp-0123456789abcdef"));
  EXPECT_EQ(text_of(outside / "target"), "member's");
}

}  // namespace
}  // namespace nimbra
