#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "nimbra/files.h"
#include "platform/tests/child_program.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class AtomicWriteTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }

  fs::path folder = fs::temp_directory_path() / ("corvane-atomic-" + std::to_string(::getpid()));
};

TEST_F(AtomicWriteTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
  fs::path file = folder / "settings.json";
  const std::string old_text = R"({"tolvo-language":"es"})";
  ASSERT_TRUE(nimbra::write_file_atomically(file, old_text));
  const std::string a(4 << 20, 'a'), b(4 << 20, 'b');
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> kill_after_us(0, 40000);
  for (int round = 0; round < 20; ++round) {
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    pid_t child = start_program({ATOMIC_WRITE_CHILD, file.string()}, -1, out[1]);
    ::close(out[1]);
    // Killed somewhere in a later write: the first one has ended by now.
    char c = 0;
    ASSERT_EQ(::read(out[0], &c, 1), 1) << "the writer ended before it wrote";
    ::close(out[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(kill_after_us(random)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    std::string text = nimbra::read_whole_file(file).value_or("");
    EXPECT_TRUE(text == a || text == b) << "round " << round << ": " << text.size() << " bytes";
  }
}

TEST_F(AtomicWriteTest, ALinkStaysALinkAndTheFileKeepsItsPermissions) {
  fs::path target = folder / "real.json";
  fs::path link = folder / "settings.json";
  ASSERT_TRUE(nimbra::write_file_atomically(target, "{}"));
  ::chmod(target.c_str(), 0600);
  fs::create_symlink(target, link);
  ASSERT_TRUE(nimbra::write_file_atomically(link, R"({"a":1})"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(nimbra::read_whole_file(target).value_or(""), R"({"a":1})");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // No temporary file is left beside a finished write.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
  EXPECT_FALSE(nimbra::write_file_atomically(folder / "missing" / "x.json", "{}"));
}

}  // namespace
}  // namespace corvane
