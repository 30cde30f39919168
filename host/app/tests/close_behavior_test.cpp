#include "app/close_behavior.h"

#include <gtest/gtest.h>

#include "app/app_flags.h"
#include "fake_backend.h"

namespace corvane {
namespace {

class CloseBehaviorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nimbra::Context context;
    context.identifier = "com.example.close";
    for (const char* label : {"main", "overlay-hud", "popout-map", "settings"}) {
      nimbra::WindowOptions options;
      options.label = label;
      context.windows.push_back(options);
    }
    nimbra::Builder builder;
    builder.on_window_event([this](nimbra::HostApp& app, nimbra::Window& window, nimbra::WindowEvent& event) {
      if (event.kind() == nimbra::WindowEventKind::CloseRequested) close_requests.push_back(window.label());
      on_main_window_event(app, window, event);
    });
    app.emplace(std::move(builder.build(context, backend).value()));
    app_quitting = false;
  }

  std::shared_ptr<nimbra::FakeBackend> backend = std::make_shared<nimbra::FakeBackend>();
  std::optional<nimbra::App> app;
  std::vector<std::string> close_requests;
};

TEST_F(CloseBehaviorTest, ClosingMainDestroysTheAuxWindowsAndExits) {
  backend->request_close("main");
  EXPECT_TRUE(app_quitting.load());
  EXPECT_TRUE(backend->window("overlay-hud")->destroyed());
  EXPECT_TRUE(backend->window("popout-map")->destroyed());
  EXPECT_FALSE(backend->window("settings")->destroyed());
  EXPECT_TRUE(backend->window("main")->destroyed());
  EXPECT_EQ(close_requests, std::vector<std::string>{"main"});
  EXPECT_EQ(backend->exit_code(), 0);
}

TEST_F(CloseBehaviorTest, OtherWindowsCloseAlone) {
  backend->request_close("popout-map");
  EXPECT_FALSE(app_quitting.load());
  EXPECT_TRUE(backend->window("popout-map")->destroyed());
  EXPECT_FALSE(backend->window("main")->destroyed());
  EXPECT_EQ(backend->exit_code(), std::nullopt);
}

}  // namespace
}  // namespace corvane
