// A pipe, or a link out of the folder, in the place of one of the program's
// settings files: every reader at start-up goes on as if the file were
// missing, at once, instead of waiting on the pipe for ever.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#include "app/startup.h"
#include "fake_backend.h"
#include "nimbra/app.h"
#include "nimbra/window_state.h"
#include "session/session_watch.h"
#include "updater/refused_packages.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SettingsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(app_folder);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(home); }

  // Whether `read` came back within 60 s; one stuck on the pipe is freed by
  // opening the pipe's other end, so the test ends either way.
  static bool returns(const std::function<void()>& read, const fs::path& pipe) {
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(60s) == std::future_status::ready) return true;
    int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    done.wait();
    if (writer >= 0) ::close(writer);
    return false;
  }

  fs::path home = fs::temp_directory_path() / ("corvane-settings-files-" + std::to_string(::getpid()));
  fs::path app_folder = home / "com.example.settings";
};

TEST_F(SettingsFilesTest, APipeInASettingsFilesPlaceIsPassedOverAtOnce) {
  struct Case {
    const char* file;
    std::function<void(const fs::path& file)> read;
  } cases[] = {
      {"settings.json", [](const fs::path& file) { EXPECT_FALSE(read_performance_mode(file)); }},
      {"session.json",
       [](const fs::path& file) {
         bool reported = false;
         check_previous_session(file, "0.57.0", "/proc/self/exe", [&](auto&&...) { reported = true; });
         EXPECT_FALSE(reported);
       }},
      {nimbra::WindowStatePlugin::kFileName,
       [](const fs::path&) {
         nimbra::Context context;
         context.identifier = "com.example.settings";
         nimbra::Builder builder;
         builder.plugin(std::make_shared<nimbra::WindowStatePlugin>(std::set<std::string>{}));
         EXPECT_TRUE(builder.build(context, std::make_shared<nimbra::FakeBackend>()).ok());
       }},
      {"update-refused.json",
       [](const fs::path& file) { EXPECT_FALSE(RefusedPackages(file).contains("anything")); }},
  };
  for (const auto& c : cases) {
    fs::path file = app_folder / c.file;
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << c.file;
    EXPECT_TRUE(returns([&] { c.read(file); }, file)) << c.file;
  }
}

}  // namespace
}  // namespace corvane
