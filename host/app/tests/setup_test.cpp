#include "app/setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/app_flags.h"
#include "fake_backend.h"
#include "nimbra/desktop_entry.h"
#include "nimbra/files.h"
#include "nimbra/system_plugins.h"
#include "session/heartbeat.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    fs::create_directories(home / "config");
    // A list the member already has keeps its other lines.
    std::ofstream(home / "config" / "mimeapps.list")
        << "[Added Associations]\ntext/plain=editor.desktop;\n[Default Applications]\n"
           "x-scheme-handler/tolvo=old.desktop\ntext/html=browser.desktop\n";
  }
  void TearDown() override {
    session_watch_stop = true;
    fs::remove_all(home);
  }

  nimbra::App build(nimbra::Json deep_link) {
    nimbra::Context context;
    context.product_name = "Corvane";
    context.version = "0.57.0";
    context.identifier = "com.example.setup";
    context.plugin_config["deep-link"] = std::move(deep_link);
    nimbra::Builder builder;
    builder.plugin(std::make_shared<nimbra::DeepLinkPlugin>()).setup([](nimbra::HostApp& app) {
      return setup_app(app, nullptr, nullptr, nullptr);
    });
    auto app = builder.build(context, backend);
    EXPECT_TRUE(app.ok()) << (app.ok() ? "" : app.error());
    return std::move(app.value());
  }

  fs::path home = fs::temp_directory_path() / ("corvane-setup-" + std::to_string(::getpid()));
  std::shared_ptr<nimbra::FakeBackend> backend = std::make_shared<nimbra::FakeBackend>();
};

TEST_F(SetupTest, RegistersTheSchemeAndWritesTheFirstHeartbeat) {
  session_watch_stop = false;
  nimbra::App app = build({{"desktop", {{"schemes", {"tolvo"}}}}});
  std::string entry = nimbra::read_regular_file(home / "data" / "applications" / "com.example.setup-tolvo.desktop",
                                                nimbra::kLargestSettingsFile, nimbra::Links::Follow)
                          .value_or("");
  EXPECT_NE(entry.find("MimeType=x-scheme-handler/tolvo;\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Exec=" + nimbra::desktop_exec_argument(fs::read_symlink("/proc/self/exe").string()) + " %u\n"),
            std::string::npos)
      << entry;
  EXPECT_EQ(
      nimbra::read_regular_file(home / "config" / "mimeapps.list", nimbra::kLargestSettingsFile, nimbra::Links::Follow)
          .value_or(""),
      "[Added Associations]\ntext/plain=editor.desktop;\n[Default Applications]\n"
      "x-scheme-handler/tolvo=com.example.setup-tolvo.desktop\ntext/html=browser.desktop\n");

  auto heartbeat = parse_heartbeat(nimbra::read_regular_file(home / "config" / "com.example.setup" / "session.json",
                                                             nimbra::kLargestSettingsFile, nimbra::Links::Follow)
                                       .value_or(""));
  ASSERT_TRUE(heartbeat);
  EXPECT_EQ(heartbeat->version, "0.57.0");
  EXPECT_EQ(heartbeat->uptime_s, 0u);
  EXPECT_EQ(heartbeat->memory_mb, std::nullopt);
  EXPECT_EQ(heartbeat->started_at, heartbeat->updated_at);
}

TEST_F(SetupTest, WithoutADesktopEntryNothingIsRegistered) {
  nimbra::App app = build(nimbra::Json::object());
  EXPECT_FALSE(fs::exists(home / "data" / "applications"));
}

}  // namespace
}  // namespace corvane
