#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "nimbra/files.h"
#include "session/tests/killed_writer.h"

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
  ASSERT_TRUE(nimbra::write_file_atomically(file, old_text, nimbra::Links::Follow));
  const std::string a(4 << 20, 'a'), b(4 << 20, 'b');
  kill_writer_mid_write({ATOMIC_WRITE_CHILD, file.string()}, 20, [&](int round) {
    std::string text =
        nimbra::read_regular_file(file, nimbra::kLargestSettingsFile, nimbra::Links::Follow).value_or("");
    EXPECT_TRUE(text == a || text == b) << "round " << round << ": " << text.size() << " bytes";
  });
}

TEST_F(AtomicWriteTest, ALinkStaysALinkAndTheFileKeepsItsPermissions) {
  fs::path target = folder / "real.json";
  fs::path link = folder / "settings.json";
  ASSERT_TRUE(nimbra::write_file_atomically(target, "{}", nimbra::Links::Follow));
  ::chmod(target.c_str(), 0600);
  fs::create_symlink(target, link);
  ASSERT_TRUE(nimbra::write_file_atomically(link, R"({"a":1})", nimbra::Links::Follow));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(nimbra::read_regular_file(target, nimbra::kLargestSettingsFile, nimbra::Links::Follow).value_or(""),
            R"({"a":1})");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // No temporary file is left beside a finished write.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
  EXPECT_FALSE(nimbra::write_file_atomically(folder / "missing" / "x.json", "{}", nimbra::Links::Follow));
}

}  // namespace
}  // namespace corvane
