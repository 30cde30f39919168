#include "app/close_behavior.h"

#include <gtest/gtest.h>

#include "app/app_flags.h"
#include "commands/dispatcher.h"
#include "fake_backend.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using nimbra::Json;
using Instant = std::chrono::steady_clock::time_point;

class CloseBehaviorTest : public ::testing::Test {
 protected:
  // Also run again inside a test for each case of a table.
  void SetUp() override {
    backend = std::make_shared<nimbra::FakeBackend>();
    close_requests.clear();
    app_quitting = false;
    force_quit = false;
    close_behavior = CloseBehavior::Quit;
    last_close_prompt.asked_at.reset();
    last_close_prompt.now = [this] { return now; };
    nimbra::Context context;
    context.identifier = "com.example.close";
    context.icon = nimbra::Icon{1, 1, nimbra::Bytes(4, 255)};
    for (const char* label : {"main", "overlay-hud", "popout-map", "settings"}) {
      nimbra::WindowOptions options;
      options.label = label;
      context.windows.push_back(options);
    }
    nimbra::Builder builder;
    builder
        .on_window_event([this](nimbra::HostApp& app, nimbra::Window& window, nimbra::WindowEvent& event) {
          if (event.kind() == nimbra::WindowEventKind::CloseRequested) close_requests.push_back(window.label());
          on_main_window_event(app, window, event);
        })
        .invoke_handler(invoke_handler);
    app.emplace(std::move(builder.build(context, backend).value()));
  }
  void TearDown() override {
    last_close_prompt.now = [] { return std::chrono::steady_clock::now(); };
  }

  nimbra::Answer call(const std::string& command, const Json& args = Json::object()) {
    return backend->wait(backend->invoke_json("main", command, args));
  }
  nimbra::Answer choose(const std::string& behavior, const std::string& open = "Open Corvane",
                        const std::string& quit = "Quit") {
    return call("set_close_behavior",
                {{"behavior", behavior}, {"labels", {{"open", open}, {"quit", quit}, {"tooltip", "Corvane"}}}});
  }
  static bool resolved_null(const nimbra::Answer& answer) {
    auto* json = std::get_if<Json>(&answer);
    return json && json->is_null();
  }
  std::shared_ptr<nimbra::FakeWindow> main() const { return backend->window("main"); }
  // Closes the main window with the title bar's button; true when it stays.
  bool close_main() {
    backend->request_close("main");
    return !main()->destroyed();
  }
  int questions() const {
    int asked = 0;
    for (const auto& event : backend->events_of("main")) asked += event.name == "app:close-requested";
    return asked;
  }
  std::vector<std::string> menu_texts() const {
    std::vector<std::string> texts;
    for (const auto& entry : backend->trays().back()->options().menu) texts.push_back(entry.id + "=" + entry.text);
    return texts;
  }

  std::shared_ptr<nimbra::FakeBackend> backend = std::make_shared<nimbra::FakeBackend>();
  std::optional<nimbra::App> app;
  std::vector<std::string> close_requests;
  Instant now{};
};

TEST_F(CloseBehaviorTest, BeforeAnyChoiceClosingMainQuitsAndDestroysTheAuxWindowsWithoutAsking) {
  EXPECT_FALSE(close_main());
  EXPECT_TRUE(app_quitting.load());
  EXPECT_TRUE(backend->window("overlay-hud")->destroyed());
  EXPECT_TRUE(backend->window("popout-map")->destroyed());
  EXPECT_FALSE(backend->window("settings")->destroyed());
  EXPECT_EQ(close_requests, std::vector<std::string>{"main"});
  EXPECT_EQ(backend->exit_code(), 0);
}

TEST_F(CloseBehaviorTest, ClosingOtherWindowsNeverTakesTheCloseBehaviour) {
  for (const char* behavior : {"ask", "tray", "quit"}) {
    ASSERT_TRUE(resolved_null(choose(behavior)));
    for (const char* label : {"overlay-hud", "popout-map"}) backend->request_close(label);
  }
  EXPECT_FALSE(app_quitting.load());
  EXPECT_EQ(questions(), 0);
  EXPECT_TRUE(backend->window("main")->visible());
  EXPECT_EQ(backend->exit_code(), std::nullopt);
}

TEST_F(CloseBehaviorTest, ASecondCloseWithinFifteenWholeSecondsOfTheQuestionQuits) {
  struct Case {
    std::chrono::milliseconds gap;
    bool asks_again;
  };
  for (Case c : {Case{14'900ms, false}, Case{15'000ms, true}, Case{40'000ms, true}}) {
    SetUp();
    ASSERT_TRUE(resolved_null(choose("ask")));
    main()->minimize();
    EXPECT_TRUE(close_main());
    EXPECT_EQ(questions(), 1);
    EXPECT_FALSE(main()->minimized());
    EXPECT_TRUE(main()->visible());
    EXPECT_TRUE(main()->focused());
    now += c.gap;
    EXPECT_EQ(close_main(), c.asks_again) << c.gap.count();
    EXPECT_EQ(questions(), c.asks_again ? 2 : 1) << c.gap.count();
    EXPECT_EQ(backend->exit_code(), c.asks_again ? std::nullopt : std::optional<int>(0)) << c.gap.count();
  }
}

TEST_F(CloseBehaviorTest, AnAnswerOrDismissalForgetsTheQuestionSoTheNextCloseAsksAgain) {
  ASSERT_TRUE(resolved_null(choose("ask")));
  EXPECT_TRUE(close_main());
  now += 1s;
  ASSERT_TRUE(resolved_null(choose("ask")));
  now += 2s;
  EXPECT_TRUE(close_main());
  EXPECT_EQ(questions(), 2);
}

TEST_F(CloseBehaviorTest, TrayModeHidesMainWhileTheIconShowsAndMinimisesItOtherwise) {
  ASSERT_TRUE(resolved_null(choose("tray")));
  EXPECT_TRUE(close_main());
  EXPECT_FALSE(main()->visible());
  EXPECT_FALSE(main()->minimized());
  backend->trays().back()->click(nimbra::TrayIconEvent::Click);
  EXPECT_TRUE(main()->visible());

  backend->set_tray_host(false);
  EXPECT_TRUE(close_main());
  EXPECT_TRUE(main()->visible());
  EXPECT_TRUE(main()->minimized());
  backend->trays().back()->pick("tray-open");
  EXPECT_FALSE(main()->minimized());
  EXPECT_TRUE(resolved_null(call("hide_to_tray")));
  EXPECT_TRUE(main()->minimized());

  backend->set_tray_host(true);
  EXPECT_TRUE(resolved_null(call("hide_to_tray")));
  EXPECT_FALSE(main()->visible());
  EXPECT_EQ(questions(), 0);
  EXPECT_FALSE(app_quitting.load());
}

TEST_F(CloseBehaviorTest, OnlyAClickOfTheIconAndTheOpenItemShowMain) {
  ASSERT_TRUE(resolved_null(choose("tray")));
  main()->hide();
  auto tray = backend->trays().back();
  for (auto event :
       {nimbra::TrayIconEvent::DoubleClick, nimbra::TrayIconEvent::MiddleClick, nimbra::TrayIconEvent::ContextMenu}) {
    tray->click(event);
  }
  tray->pick("something-else");
  EXPECT_FALSE(main()->visible());
  EXPECT_EQ(backend->exit_code(), std::nullopt);
}

TEST_F(CloseBehaviorTest, BehaviourTextsOtherThanExactlyTrayOrAskQuit) {
  for (const char* behavior : {"Tray", "minimize", "ASK", ""}) {
    SetUp();
    ASSERT_TRUE(resolved_null(choose(behavior)));
    EXPECT_FALSE(close_main()) << behavior;
    EXPECT_EQ(questions(), 0) << behavior;
    EXPECT_EQ(backend->exit_code(), 0) << behavior;
  }
}

TEST_F(CloseBehaviorTest, OneTrayIsBuiltAndLaterCallsRetitleIt) {
  ASSERT_TRUE(resolved_null(choose("ask", "Abrir Corvane", "Salir")));
  ASSERT_TRUE(resolved_null(choose("tray", "Open Corvane", "Quit")));
  ASSERT_TRUE(resolved_null(choose("quit", "Open it", "Leave")));
  ASSERT_EQ(backend->trays().size(), 1u);
  EXPECT_EQ(menu_texts(), (std::vector<std::string>{"tray-open=Open it", "=", "tray-quit=Leave"}));
  const auto& options = backend->trays().back()->options();
  EXPECT_EQ(options.id, "main");
  EXPECT_EQ(options.tooltip, "Corvane");
  ASSERT_TRUE(options.icon.has_value());
  EXPECT_EQ(options.icon->rgba, app->handle().context().icon.rgba);
}

TEST_F(CloseBehaviorTest, AFailedFirstBuildRejectsTheModeStillAppliesAndTheNextCallBuilds) {
  backend->fail_next_tray("tray: no status area");
  auto answer = choose("tray");
  auto* rejected = std::get_if<nimbra::Rejection>(&answer);
  ASSERT_NE(rejected, nullptr);
  EXPECT_EQ(rejected->message, "tray: no status area");
  EXPECT_EQ(app->handle().states().try_get<TrayMenuItems>(), nullptr);
  // No icon to come back from: the window is minimised, not hidden.
  EXPECT_TRUE(close_main());
  EXPECT_TRUE(main()->minimized());
  EXPECT_TRUE(main()->visible());

  ASSERT_TRUE(resolved_null(choose("tray")));
  EXPECT_EQ(backend->trays().size(), 1u);
  EXPECT_NE(app->handle().states().try_get<TrayMenuItems>(), nullptr);
}

TEST_F(CloseBehaviorTest, QuittingWhileTheQuestionIsOpenQuitsAtOnce) {
  for (bool from_tray : {false, true}) {
    SetUp();
    ASSERT_TRUE(resolved_null(choose("ask")));
    EXPECT_TRUE(close_main());
    close_requests.clear();
    if (from_tray) {
      backend->trays().back()->pick("tray-quit");
    } else {
      EXPECT_TRUE(resolved_null(call("quit_app")));
    }
    backend->pump();
    EXPECT_TRUE(main()->destroyed()) << from_tray;
    EXPECT_EQ(questions(), 1) << from_tray;
    EXPECT_EQ(backend->exit_code(), 0) << from_tray;
    // The auxiliary windows are destroyed, not asked to close.
    EXPECT_TRUE(backend->window("popout-map")->destroyed()) << from_tray;
    EXPECT_EQ(close_requests, std::vector<std::string>{"main"}) << from_tray;
  }
}

TEST_F(CloseBehaviorTest, QuitWithoutAMainWindowEndsTheLoopAtOnce) {
  auto fresh = std::make_shared<nimbra::FakeBackend>();
  nimbra::Builder builder;
  auto without_main = builder.build(nimbra::Context{}, fresh);
  ASSERT_TRUE(without_main.ok());
  quit_app_now(without_main->handle());
  EXPECT_EQ(fresh->exit_code(), 0);
}

}  // namespace
}  // namespace corvane
