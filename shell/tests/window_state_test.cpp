#include "nimbra/window_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "fake_backend.h"
#include "nimbra/app.h"

namespace nimbra {
namespace {

namespace fs = std::filesystem;

class WindowStateTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_CONFIG_HOME", home.c_str(), 1); }
  void TearDown() override { fs::remove_all(home); }

  App start(std::shared_ptr<FakeBackend> backend) {
    Context context;
    context.identifier = "com.example.state";
    context.close_hold_bound = std::chrono::milliseconds(60000);
    context.capability.commands.insert({"plugin:window|hold_close", "plugin:window|release_close"});
    for (const char* label : {"main", "overlay-hud"}) {
      WindowOptions options;
      options.label = label;
      options.width = 1350;
      options.height = 800;
      context.windows.push_back(options);
    }
    Builder builder;
    builder.plugin(std::make_shared<WindowStatePlugin>(std::set<std::string>{"overlay-hud"}));
    return std::move(builder.build(context, backend).value());
  }

  fs::path file() const { return home / "com.example.state" / WindowStatePlugin::kFileName; }
  Json saved_main() const {
    std::ifstream in(file());
    return Json::parse(in)["main"];
  }

  fs::path home = fs::temp_directory_path() / ("nimbra-window-state-" + std::to_string(::getpid()));
};

TEST_F(WindowStateTest, AWindowComesBackWhereItWas) {
  auto first = std::make_shared<FakeBackend>();
  {
    App app = start(first);
    first->window("main")->move_to(40, 50);
    first->window("overlay-hud")->move_to(7, 7);
    app.handle().get_window("overlay-hud")->destroy();
    app.handle().get_window("main")->destroy();
  }
  std::ifstream in(file());
  Json saved = Json::parse(in);
  EXPECT_EQ(saved, Json::parse(R"({"main": {"width": 1350, "height": 800, "x": 40, "y": 50, "prev_x": 40,
      "prev_y": 50, "maximized": false, "visible": true, "decorated": true, "fullscreen": false}})"));

  auto second = std::make_shared<FakeBackend>();
  App app = start(second);
  EXPECT_EQ(second->window("main")->options().x, 40);
  EXPECT_EQ(second->window("main")->options().y, 50);
  EXPECT_EQ(second->window("overlay-hud")->options().x, std::nullopt);
}

TEST_F(WindowStateTest, AnUnreadableFileLeavesTheDefaults) {
  fs::create_directories(file().parent_path());
  for (const char* text : {"not json", R"({"main": {"x": 1}})", R"({"main": {"width": "wide"}})"}) {
    std::ofstream(file()) << text;
    auto backend = std::make_shared<FakeBackend>();
    App app = start(backend);
    EXPECT_EQ(backend->window("main")->options().x, std::nullopt) << text;
    EXPECT_EQ(backend->window("main")->options().width, 1350) << text;
  }
}

// Every way the main window goes, from the place the member left it at (40, 50): what the file keeps, and
// that the next start opens it shown there.
TEST_F(WindowStateTest, AWindowIsSavedAsTheMemberLeftItAndOpensShownWhereItWas) {
  struct Case {
    const char* name;
    bool saved_visible;
    std::function<void(App&, FakeBackend&)> leave;
  };
  auto close_held = [](App&, FakeBackend& backend) {
    backend.wait(backend.invoke_json("main", "plugin:window|hold_close", {{"value", true}}));
    backend.request_close("main");
    // The close hides the held window before its page lets it go.
    EXPECT_FALSE(backend.window("main")->visible());
    backend.wait(backend.invoke_json("main", "plugin:window|release_close", Json::object()));
  };
  const Case cases[] = {
      {"closed", true, [](App&, FakeBackend& backend) { backend.request_close("main"); }},
      {"closed while its page holds the close", true, close_held},
      {"destroyed", true, [](App& app, FakeBackend&) { app.handle().get_window("main")->destroy(); }},
      {"hidden to the tray, then quit", false,
       [](App& app, FakeBackend& backend) {
         app.handle().get_window("main")->hide();
         backend.request_close("main");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home);
    auto first = std::make_shared<FakeBackend>();
    {
      App app = start(first);
      first->window("main")->move_to(40, 50);
      c.leave(app, *first);
      ASSERT_TRUE(first->window("main")->destroyed());
    }
    Json saved = saved_main();
    EXPECT_EQ(saved["visible"], c.saved_visible);
    EXPECT_EQ(saved["x"], 40);
    EXPECT_EQ(saved["y"], 50);

    auto second = std::make_shared<FakeBackend>();
    App app = start(second);
    EXPECT_TRUE(second->window("main")->options().visible);
    EXPECT_TRUE(second->window("main")->visible());
    EXPECT_EQ(second->window("main")->options().x, 40);
    EXPECT_EQ(second->window("main")->options().y, 50);
  }
}

// Files the program wrote before: a main window saved hidden, or at a place no monitor shows (the fake's one
// monitor is 1920 x 1080 at 0, 0).
TEST_F(WindowStateTest, AnEarlierFileNeverKeepsTheWindowOutOfSight) {
  struct Case {
    const char* record;
    std::optional<double> x;
  };
  const Case cases[] = {
      {R"({"width": 900, "height": 600, "x": 100, "y": 80, "prev_x": 100, "prev_y": 80, "maximized": false,
          "visible": false, "decorated": true, "fullscreen": false})",
       100},
      {R"({"width": 900, "height": 600, "x": -32000, "y": -32000, "prev_x": 0, "prev_y": 0, "maximized": false,
          "visible": true, "decorated": true, "fullscreen": false})",
       std::nullopt},
      {R"({"width": 900, "height": 600, "x": 1900, "y": 1070, "prev_x": 0, "prev_y": 0, "maximized": false,
          "visible": true, "decorated": true, "fullscreen": false})",
       std::nullopt},
      {R"({"width": 900, "height": 600, "x": -836, "y": -568, "prev_x": 0, "prev_y": 0, "maximized": false,
          "visible": true, "decorated": true, "fullscreen": false})",
       -836},
  };
  fs::create_directories(file().parent_path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    std::ofstream(file()) << Json{{"main", Json::parse(c.record)}}.dump();
    auto backend = std::make_shared<FakeBackend>();
    App app = start(backend);
    const WindowOptions& opened = backend->window("main")->options();
    EXPECT_TRUE(opened.visible);
    EXPECT_EQ(opened.x, c.x);
    EXPECT_EQ(opened.width, 900);
    EXPECT_EQ(opened.height, 600);
  }
}

}  // namespace
}  // namespace nimbra
