#include "config/app_capability.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "config/app_config.h"
#include "fake_backend.h"
#include "nimbra/app.h"
#include "nimbra/system_plugins.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nimbra::Json;

class AppCapabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(config);
    fs::create_directories(outside);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    nimbra::Builder builder;
    builder.plugin(std::make_shared<nimbra::OpenerPlugin>())
        .plugin(std::make_shared<nimbra::DialogPlugin>())
        .plugin(std::make_shared<nimbra::FsPlugin>());
    app.emplace(std::move(builder.build(generated_context(), backend).value()));
  }
  void TearDown() override { fs::remove_all(home); }

  // The rejection text, or "" when the call succeeded.
  std::string call(const std::string& label, const std::string& command, const Json& args) {
    auto value = backend->wait(backend->invoke_json(label, command, args));
    auto* rejection = std::get_if<nimbra::Rejection>(&value);
    return rejection ? rejection->message : "";
  }
  void open_window(const std::string& label) {
    nimbra::WindowOptions options;
    options.label = label;
    ASSERT_TRUE(app->handle().create_window(options).ok());
  }

  fs::path home = fs::temp_directory_path() / ("corvane-capability-" + std::to_string(::getpid()));
  fs::path config = home / kIdentifier;
  fs::path outside = home / "Desktop";
  std::shared_ptr<nimbra::FakeBackend> backend = std::make_shared<nimbra::FakeBackend>();
  std::optional<nimbra::App> app;
};

TEST_F(AppCapabilityTest, WindowsMatchingThePatternsGetTheGrantedCommandsOnly) {
  struct Case {
    const char* label;
    bool allowed;
  } cases[] = {
      {"main", true},   {"overlay-hud", true}, {"overlay-anything", true}, {"popout-map", true},    {"popout-", true},
      {"other", false}, {"mainx", false},      {"overlay", false},         {"xoverlay-hud", false},
  };
  for (const auto& c : cases) {
    if (std::string(c.label) != "main") open_window(c.label);
    std::string refused = call(c.label, "plugin:app|version", Json::object());
    EXPECT_EQ(refused.empty(), c.allowed) << c.label << ": " << refused;
  }
  EXPECT_EQ(call("main", "plugin:window|set_title", {{"title", "x"}}),
            "plugin:window|set_title not allowed on window \"main\"");
  backend->set_page_origin("main", "https://evil.example");
  EXPECT_NE(call("main", "plugin:app|version", Json::object()), "");
  EXPECT_EQ(app_capability().commands.size(), 129u);
}

TEST_F(AppCapabilityTest, FilesStayInsideTheConfigFolderUnlessTheMemberChoseThem) {
  fs::create_symlink(outside, config / "link-out");
  std::string settings = (config / "settings.json").string();
  EXPECT_EQ(call("main", "plugin:fs|mkdir", {{"path", config.string()}, {"recursive", true}}), "");
  EXPECT_EQ(call("main", "plugin:fs|write_text_file", {{"path", settings}, {"data", "{}"}}), "");
  EXPECT_EQ(call("main", "plugin:fs|read_text_file", {{"path", settings}}), "");
  EXPECT_EQ(call("main", "plugin:fs|mkdir", {{"path", (config / "maps" / "tiles").string()}, {"recursive", true}}), "");

  for (const fs::path& path : {outside / "notes.txt", config / ".." / "Desktop" / "notes.txt",
                               config / "link-out" / "notes.txt", fs::path("notes.txt")}) {
    EXPECT_EQ(call("main", "plugin:fs|write_text_file", {{"path", path.string()}, {"data", "x"}}),
              "forbidden path: " + path.string());
  }
  EXPECT_FALSE(fs::exists(outside / "notes.txt"));
  EXPECT_NE(call("main", "plugin:fs|write_text_file", {{"path", config.string()}, {"data", "x"}}), "");

  // A file picked in the save dialog may be written, that file only.
  fs::path chosen = outside / "whispers.json";
  backend->answer_next_dialog(nimbra::DialogAnswer{true, {chosen.string()}});
  EXPECT_EQ(call("main", "plugin:dialog|save", {{"filters", {{{"name", "JSON"}, {"extensions", {"json"}}}}}}), "");
  EXPECT_EQ(call("main", "plugin:fs|write_text_file", {{"path", chosen.string()}, {"data", "[]"}}), "");
  EXPECT_NE(call("main", "plugin:fs|write_text_file", {{"path", (outside / "other.json").string()}, {"data", "[]"}}),
            "");
  EXPECT_EQ(backend->dialogs().at(0).filters.at(0).extensions, std::vector<std::string>{"json"});
}

TEST_F(AppCapabilityTest, TheOpenerTakesOnlyItsSchemes) {
  struct Case {
    const char* url;
    bool opens;
  } cases[] = {
      {"https://corvane.app/login", true},
      {"http://localhost:4100", true},
      {"mailto:support@corvane.app", true},
      {"tel:+34600000000", true},
      {"ms-windows-store://downloadsandupdates", true},
      {"ftp://files.example", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call("main", "plugin:opener|open_url", {{"url", c.url}}).empty(), c.opens) << c.url;
  }
  EXPECT_EQ(backend->opened().size(), 5u);
}

}  // namespace
}  // namespace corvane
