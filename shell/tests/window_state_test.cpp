#include "nimbra/window_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

}  // namespace
}  // namespace nimbra
