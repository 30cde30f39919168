#include "commands/system_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "commands/dispatcher.h"
#include "fake_backend.h"
#include "platform/foreground_window_fake.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nimbra::Json;

// A "reg" on PATH that prints $FAKE_REG_OUTPUT, ends with $FAKE_REG_CODE and
// writes its arguments, one per line, to a file.
class SystemCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(bin);
    std::ofstream(bin / "reg") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << (bin / "args").string()
                               << "\"\nprintf '%s' \"$FAKE_REG_OUTPUT\"\nexit \"${FAKE_REG_CODE:-0}\"\n";
    fs::permissions(bin / "reg", fs::perms::owner_all);
    saved_path = std::getenv("PATH");
    setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);
    nimbra::Builder builder;
    builder.invoke_handler(invoke_handler);
    app.emplace(std::move(builder.build(nimbra::one_window_context("com.example.system"), backend).value()));
  }
  void TearDown() override {
    setenv("PATH", saved_path.c_str(), 1);
    set_foreground_window_source(nullptr);
    fs::remove_all(bin);
  }

  nimbra::Answer call(const std::string& command, const Json& args = Json::object()) {
    return backend->wait(backend->invoke_json("main", command, args));
  }
  std::string reg_args() {
    std::ifstream in(bin / "args");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all;
  }

  fs::path bin = fs::temp_directory_path() / ("corvane-reg-" + std::to_string(::getpid()));
  std::string saved_path;
  std::shared_ptr<nimbra::FakeBackend> backend = std::make_shared<nimbra::FakeBackend>();
  std::optional<nimbra::App> app;
};

TEST_F(SystemCommandsTest, DuckingPreferenceReadsTheRegistryQuery) {
  struct Case {
    const char* output;
    const char* code;
    Json answer;
  } cases[] = {
      {"\r\nHKEY_CURRENT_USER\\Software\\Microsoft\\Multimedia\\Audio\r\n    UserDuckingPreference    REG_DWORD    "
       "0x3\r\n",
       "0", 3},
      {"UserDuckingPreference REG_DWORD 0x0", "0", 0},
      {"UserDuckingPreference REG_DWORD 0xffffffff", "0", 4294967295u},
      {"UserDuckingPreference REG_DWORD 0x100000000", "0", 1},
      {"UserDuckingPreference REG_DWORD 0X3", "0", 1},
      {"x 0x0x1f", "0", 31},
      {"x 0x+a", "0", 10},
      {"x 0xg", "0", 1},
      {"", "0", 1},
      {"ERROR: The system was unable to find the specified registry key or value.", "1", 1},
  };
  for (const auto& c : cases) {
    setenv("FAKE_REG_OUTPUT", c.output, 1);
    setenv("FAKE_REG_CODE", c.code, 1);
    EXPECT_EQ(std::get<Json>(call("windows_ducking_preference")), c.answer) << c.output;
  }
  EXPECT_EQ(reg_args(), "query\nHKCU\\Software\\Microsoft\\Multimedia\\Audio\n/v\nUserDuckingPreference\n");

  fs::remove(bin / "reg");
  EXPECT_EQ(std::get<Json>(call("windows_ducking_preference")), nullptr);
  EXPECT_EQ(std::get<nimbra::Rejection>(call("disable_windows_ducking")).message, "No such file or directory");
}

TEST_F(SystemCommandsTest, DisablingDuckingRunsRegAdd) {
  unsetenv("FAKE_REG_OUTPUT");
  setenv("FAKE_REG_CODE", "0", 1);
  EXPECT_EQ(std::get<Json>(call("disable_windows_ducking")), nullptr);
  EXPECT_EQ(reg_args(),
            "add\nHKCU\\Software\\Microsoft\\Multimedia\\Audio\n/v\nUserDuckingPreference\n/t\nREG_DWORD\n/d\n3\n/f\n");
  setenv("FAKE_REG_CODE", "5", 1);
  EXPECT_EQ(std::get<nimbra::Rejection>(call("disable_windows_ducking")).message, "reg add failed: exit code: 5");
  EXPECT_EQ(reg_add_failure(3221225477u), "reg add failed: exit code: 0xc0000005");
}

TEST_F(SystemCommandsTest, SmallCommandsAnswerTheirValues) {
  FakeForegroundWindow fake;
  set_foreground_window_source(&fake);
  EXPECT_EQ(std::get<Json>(call("foreground_window")), nullptr);
  fake.window = WindowInfo{"", "roblox", -8, 20, 1936, 1056};
  EXPECT_EQ(std::get<Json>(call("foreground_window")).dump(),
            R"({"title":"","app":"roblox","x":-8,"y":20,"width":1936,"height":1056})");
  EXPECT_EQ(std::get<Json>(call("host_platform")), "linux");
  EXPECT_EQ(std::get<Json>(call("clean_memory")), nullptr);
  EXPECT_EQ(std::get<Json>(call("open_windows_sound_settings")), nullptr);
  EXPECT_EQ(std::get<Json>(call("greet", {{"name", "Ana"}})), "Hello, Ana! You've been greeted from the Corvane host.");
  testing::internal::CaptureStdout();
  EXPECT_EQ(std::get<Json>(call("log_to_console", {{"msg", "hi"}})), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Frontend] hi\n");
}

}  // namespace
}  // namespace corvane
