#include "app/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/app_flags.h"
#include "config/app_config.h"
#include "fake_backend.h"
#include "nimbra/core.h"
#include "recording/fragmented_mp4.h"
#include "recording/recorder_intake.h"
#include "recording/recording_files.h"
#include "recording/recording_session.h"
#include "recording/recording_state.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home / kIdentifier);
    fs::create_directories(home / "runtime");
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
    // Tests never report to the real service.
    setenv("SENTRY_DSN", "", 1);
  }
  void TearDown() override { fs::remove_all(home); }

  fs::path write_settings(const std::string& text) {
    fs::path file = home / kIdentifier / "settings.json";
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  StartupParts fake_parts(std::function<nimbra::Context()> build = generated_context) {
    return StartupParts{std::move(build),
                        [this](int&, char**) {
                          backend = std::make_shared<nimbra::FakeBackend>();
                          // The user closes the main window as soon as the loop runs.
                          backend->post_to_main([b = backend.get()] { b->request_close("main"); });
                          return backend;
                        },
                        // No display here: the listener's and the overlay's own tests cover them.
                        [](const nimbra::HostApp&) {}, [](const nimbra::HostApp&) {}};
  }

  fs::path home = fs::temp_directory_path() / ("corvane-startup-" + std::to_string(::getpid()));
  std::shared_ptr<nimbra::FakeBackend> backend;
};

TEST_F(StartupTest, PerformanceModeIsOnOnlyForTheStringTrue) {
  struct Case {
    const char* text;
    bool on;
  } cases[] = {
      {R"({"tolvo-performance-mode":"true"})", true},
      {R"({"theme":"dark","tolvo-performance-mode":"true"})", true},
      {R"({"tolvo-performance-mode":true})", false},
      {R"({"tolvo-performance-mode":"TRUE"})", false},
      {R"({"tolvo-performance-mode":"true "})", false},
      {R"({"tolvo-performance-mode":" true"})", false},
      {R"({"tolvo-performance-mode":"1"})", false},
      {R"(["tolvo-performance-mode","true"])", false},
      {"", false},
      {"{not json", false},
      {"\xEF\xBB\xBF{\"tolvo-performance-mode\":\"true\"}", false},
      {"{\"tolvo-performance-mode\":\"true\",\"x\":\"\xFF\"}", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_performance_mode(write_settings(c.text)), c.on) << c.text;
  }
  EXPECT_FALSE(read_performance_mode(home / "missing" / "settings.json"));
  EXPECT_FALSE(read_performance_mode(std::nullopt));
  EXPECT_EQ(settings_file_path(), home / kIdentifier / "settings.json");
}

TEST_F(StartupTest, BrowserArgumentsAreTheFixedListAndOneAddition) {
  std::string normal = webview_browser_args(false);
  std::string performance = webview_browser_args(true);
  ASSERT_EQ(normal.size(), 481u + 37u);
  ASSERT_EQ(performance.size(), 481u + 125u);
  EXPECT_EQ(normal.substr(0, 481), performance.substr(0, 481));
  EXPECT_EQ(normal.substr(481), "--js-flags=\"--max-old-space-size=512\"");
  EXPECT_EQ(performance.substr(481),
            "--renderer-process-limit=1 --disable-gpu-shader-disk-cache --enable-low-end-device-mode "
            "--js-flags=\"--max-old-space-size=128\"");
  for (const std::string& args : {normal, performance}) {
    EXPECT_EQ(args.find("  "), std::string::npos);
    EXPECT_NE(args.back(), ' ');
    EXPECT_EQ(args.rfind("--disable-features=Translate,", 0), 0u);
  }
}

TEST_F(StartupTest, RunsQuietlyAndCleansUpAtExit) {
  write_settings(R"({"tolvo-performance-mode":"true"})");
  std::ofstream(home / kIdentifier / "session.json") << "{}";
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--stale", 1);
  session_watch_stop = false;
  int argc = 1;
  char name[] = "corvane";
  char* argv[] = {name, nullptr};

  testing::internal::CaptureStderr();
  int code = run(argc, argv, fake_parts());
  std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_EQ(code, 0);
  EXPECT_EQ(errors, "");
  EXPECT_TRUE(session_watch_stop.load());
  EXPECT_TRUE(app_quitting.load());
  EXPECT_FALSE(fs::exists(home / kIdentifier / "session.json"));
  EXPECT_EQ(std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"), webview_browser_args(true));
  EXPECT_EQ(std::getenv("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS"), webview_browser_args(true));
  auto main = backend->window("main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->options().width, 1350);
  EXPECT_EQ(main->options().height, 800);
  EXPECT_FALSE(main->options().decorations);
  EXPECT_EQ(main->options().title, "Corvane");
  EXPECT_TRUE(main->destroyed());
  EXPECT_EQ(
      backend->core()->registration_order(),
      (std::vector<std::string>{"plugin single-instance", "plugin updater", "plugin process", "plugin window-state",
                                "state BodycamState", "state RecordingState", "state ClipsState", "plugin opener",
                                "plugin deep-link", "plugin dialog", "plugin fs"}));
}

TEST_F(StartupTest, ARecorderRunningAtQuitFinishesItsFileFirst) {
  fs::path folder = home / "recordings";
  nimbra::Json config = {{"mode", "continuous"}, {"folder", folder.string()}, {"targetHeight", 0},
                         {"clipSeconds", 30},    {"splitMinutes", 5},         {"diskCapMb", 0},
                         {"bitrateKbps", 0},     {"includeMic", false},       {"includeDesktopAudio", false}};
  std::optional<nimbra::Answer> started;
  // Kept past the application, so that only the quit can have ended the
  // recording by the time run() returns.
  std::shared_ptr<RecordingState> state;
  StartupParts parts = fake_parts();
  parts.make_backend = [&](int&, char**) {
    backend = std::make_shared<nimbra::FakeBackend>();
    backend->post_to_main([&, b = backend.get()] {
      started = b->wait(b->invoke_json("main", "start_recording", {{"config", config}}));
      state = b->core()->states().try_get<RecordingState>();
      std::vector<std::uint8_t> picture(64 * 36 * 4, 128);
      // Handed over before the quit, so the recorder takes them before its Stop.
      for (int frame = 0; frame < 3; ++frame) recorder_push_frame(*state, picture, 64, 36);
      b->request_close("main");
    });
    return backend;
  };
  int argc = 1;
  char name[] = "corvane";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(run(argc, argv, parts), 0);

  ASSERT_TRUE(started.has_value());
  EXPECT_TRUE(std::holds_alternative<nimbra::Json>(*started));
  EXPECT_FALSE(recorder_active(*state));
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  // Finished under its final name, with the index a finished file ends
  // with. No page is left by then to take its event.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(is_recording_file_name(files[0].filename().string())) << files[0];
  auto scan = scan_fragmented_mp4(files[0]);
  ASSERT_TRUE(scan.ok()) << scan.error();
  EXPECT_TRUE(scan->finished);
}

TEST_F(StartupTest, AFailingConfigurationEndsWith101) {
  int argc = 1;
  char name[] = "corvane";
  char* argv[] = {name, nullptr};
  auto failing = fake_parts([]() -> nimbra::Context { throw std::runtime_error("broken"); });
  EXPECT_EXIT(run(argc, argv, failing), testing::ExitedWithCode(101),
              "^the generated Nimbra `Context` panicked during creation\n$");
}

TEST_F(StartupTest, AFailingBuildEndsWith101) {
  int argc = 1;
  char name[] = "corvane";
  char* argv[] = {name, nullptr};
  StartupParts parts{generated_context,
                     [](int&, char**) {
                       auto failing = std::make_shared<nimbra::FakeBackend>();
                       failing->fail_next_window("no display");
                       return failing;
                     },
                     [](const nimbra::HostApp&) {}, [](const nimbra::HostApp&) {}};
  EXPECT_EXIT(run(argc, argv, parts), testing::ExitedWithCode(101),
              "^error while building nimbra application: window main: no display\n$");
}

TEST(GeneratedContext, CarriesTheApplicationRecords) {
  setenv("CORVANE_SERVICE_ORIGIN", "http://localhost:4100", 1);
  setenv("CORVANE_TILES_ORIGIN", "http://localhost:4200", 1);
  setenv("CORVANE_VEHICLE_PICTURES_ORIGIN", "http://localhost:4300", 1);
  nimbra::Context context = generated_context();
  unsetenv("CORVANE_SERVICE_ORIGIN");
  unsetenv("CORVANE_TILES_ORIGIN");
  unsetenv("CORVANE_VEHICLE_PICTURES_ORIGIN");
  EXPECT_EQ(context.product_name, "Corvane");
  EXPECT_EQ(context.version, "0.57.0");
  EXPECT_EQ(context.identifier, "com.velqur5a.nimbra-app");
  ASSERT_EQ(context.windows.size(), 1u);
  EXPECT_EQ(context.windows[0].label, "main");
  EXPECT_EQ(context.windows[0].url, "index.html");
  EXPECT_EQ(context.plugin_config["deep-link"]["desktop"]["schemes"], nimbra::Json({"tolvo"}));
  EXPECT_EQ(context.plugin_config["updater"]["endpoints"][0],
            "http://localhost:4100/updater/{{target}}/{{arch}}/latest.json");
  EXPECT_EQ(context.plugin_config["updater"]["endpoints"][1], "http://localhost:4100/updater/latest.json");
  EXPECT_EQ(context.icon.rgba.size(), 4096u);
  EXPECT_EQ(context.page_config["serviceOrigin"], "http://localhost:4100");
  EXPECT_EQ(context.page_config["tilesOrigin"], "http://localhost:4200");
  EXPECT_EQ(context.page_config["vehiclePicturesOrigin"], "http://localhost:4300");
}

TEST(GeneratedContext, HandsThePagesTheDsnTheHostReportsTo) {
  struct Case {
    const char* variable;
    const char* page_dsn;
  };
  const Case cases[] = {
      {"http://abc@localhost:9000/14", "http://abc@localhost:9000/14"},
      // The secret half never reaches a page.
      {"https://abc:hunter2@reports.example.test/14", "https://abc@reports.example.test/14"},
      // Reports off, and a DSN the client refuses, switch the pages' reports off too.
      {"", ""},
      {"not a dsn", ""},
  };
  for (const Case& c : cases) {
    setenv("SENTRY_DSN", c.variable, 1);
    EXPECT_EQ(page_config()["errorReportDsn"], c.page_dsn) << c.variable;
  }
  unsetenv("SENTRY_DSN");
  unsetenv("CORVANE_REPORTS_HOST");
  EXPECT_EQ(page_config()["errorReportDsn"], "https://7c9e02fd6b1a4e3f8d5c0a9b6e2f1d47@reports.corvane.app/14");
  EXPECT_EQ(page_config()["serviceOrigin"], "https://api.corvane.app");
  EXPECT_EQ(page_config()["tilesOrigin"], "https://tiles.corvane.app");
  EXPECT_EQ(page_config()["vehiclePicturesOrigin"], "https://vehicles.corvane.app");
  setenv("SENTRY_DSN", "", 1);
}

}  // namespace
}  // namespace corvane
