#include "nimbra/app.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "fake_backend.h"

namespace nimbra {
namespace {

using namespace std::chrono_literals;

struct First {
  int value = 1;
};
struct Second {
  int value = 2;
};

Context test_context() {
  Context context;
  context.product_name = "Test";
  context.version = "1.0.0";
  context.identifier = "com.example.test";
  WindowOptions main;
  main.label = "main";
  context.windows.push_back(main);
  context.capability.windows = {"main", "overlay-*"};
  context.capability.commands = {"plugin:echo|say", "plugin:echo|shout", "plugin:event|emit", "plugin:event|emit_to"};
  return context;
}

Answer answer_of(std::future<Answer> future) {
  EXPECT_EQ(future.wait_for(5s), std::future_status::ready);
  return future.get();
}

std::string rejection_of(std::future<Answer> future) {
  Answer answer = answer_of(std::move(future));
  if (auto* rejection = std::get_if<Rejection>(&answer)) return rejection->message;
  ADD_FAILURE() << "expected a rejection";
  return {};
}

class EchoPlugin : public Plugin {
 public:
  std::string name() const override { return "echo"; }
  bool handle(HostApp&, const std::string& command, CommandRequest& request) override {
    if (command != "say") return false;
    request.reply.resolve(Json::parse(request.json()->text));
    return true;
  }
};

class AppTest : public ::testing::Test {
 protected:
  App build(Builder builder = Builder(), Context context = test_context()) {
    auto app = builder.build(std::move(context), backend);
    EXPECT_TRUE(app.ok()) << (app.ok() ? "" : app.error());
    return std::move(app.value());
  }

  std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
};

TEST_F(AppTest, CommandsReachTheHandlerOrGetTheNotFoundText) {
  Builder builder;
  builder.invoke_handler([](HostApp&, CommandRequest& request) {
    if (request.name != "greet") return false;
    request.reply.resolve("hi " + Json::parse(request.json()->text)["name"].get<std::string>());
    return true;
  });
  App app = build(std::move(builder));
  EXPECT_EQ(std::get<Json>(answer_of(backend->invoke_json("main", "greet", {{"name", "Ana"}}))), "hi Ana");
  EXPECT_EQ(rejection_of(backend->invoke_json("main", "Greet", Json::object())), "Command Greet not found");
  EXPECT_EQ(rejection_of(backend->invoke_json("main", "quit_app ", Json::object())), "Command quit_app  not found");
}

TEST_F(AppTest, ATakenRequestLeftUnansweredIsDetected) {
  Builder builder;
  builder.invoke_handler([](HostApp&, CommandRequest&) { return true; });
  App app = build(std::move(builder));
  EXPECT_EQ(rejection_of(backend->invoke_json("main", "lost", Json::object())), Reply::dropped_text("lost"));
}

TEST_F(AppTest, TasksAnswerFromAnotherThread) {
  Builder builder;
  std::shared_ptr<HostApp> handle;
  builder.invoke_handler([&handle](HostApp&, CommandRequest& request) {
    handle->runtime().spawn([request = std::make_shared<CommandRequest>(std::move(request))] {
      request->reply.resolve_bytes({1, 2, 3});
    });
    return true;
  });
  App app = build(std::move(builder));
  handle = std::make_shared<HostApp>(app.handle());
  EXPECT_EQ(std::get<Bytes>(answer_of(backend->invoke_json("main", "clips_read", Json::object()))), (Bytes{1, 2, 3}));
}

TEST_F(AppTest, OnlyTheAppOriginReachesTheHost) {
  bool called = false;
  Builder builder;
  builder.invoke_handler([&called](HostApp&, CommandRequest& request) {
    called = true;
    return request.reply.resolve(nullptr);
  });
  App app = build(std::move(builder));
  backend->set_page_origin("main", "https://evil.example");
  EXPECT_EQ(rejection_of(backend->invoke_json("main", "greet", Json::object())),
            "command greet is not allowed from origin https://evil.example");
  EXPECT_EQ(rejection_of(backend->invoke_json("main", "plugin:event|emit", {{"event", "x"}})),
            "command plugin:event|emit is not allowed from origin https://evil.example");
  // A page that is being left calls as the origin it is leaving for.
  backend->set_page_origin("main", kAppOrigin);
  backend->start_navigation("main", "https://evil.example");
  EXPECT_EQ(rejection_of(backend->invoke_json("main", "greet", Json::object())),
            "command greet is not allowed from origin https://evil.example");
  EXPECT_FALSE(called);
}

TEST_F(AppTest, PluginCommandsRouteByName) {
  Builder builder;
  builder.plugin(std::make_shared<EchoPlugin>());
  App app = build(std::move(builder));
  EXPECT_EQ(std::get<Json>(answer_of(backend->invoke_json("main", "plugin:echo|say", {{"a", 1}}))), Json({{"a", 1}}));
  EXPECT_EQ(rejection_of(backend->invoke_json("main", "plugin:echo|shout", Json::object())),
            "Command plugin:echo|shout not found");
  // Outside the capability: a command it does not grant, a window it does not name.
  EXPECT_EQ(rejection_of(backend->invoke_json("main", "plugin:nope|say", Json::object())),
            "plugin:nope|say not allowed on window \"main\"");
  WindowOptions other;
  other.label = "other";
  ASSERT_TRUE(app.handle().create_window(other).ok());
  EXPECT_EQ(rejection_of(backend->invoke_json("other", "plugin:echo|say", {{"a", 1}})),
            "plugin:echo|say not allowed on window \"other\"");
}

TEST_F(AppTest, StatesAreFoundByTypeAndRegisteredOnce) {
  Builder builder;
  builder.plugin(std::make_shared<EchoPlugin>()).manage(std::make_shared<First>()).manage(std::make_shared<Second>());
  App app = build(std::move(builder));
  EXPECT_EQ(app.registration_order(), (std::vector<std::string>{"plugin echo", "state First", "state Second"}));
  EXPECT_EQ(app.handle().states().try_get<Second>()->value, 2);
  EXPECT_FALSE(app.handle().states().manage(std::make_shared<First>()));
  EXPECT_EQ(app.handle().states().try_get<First>()->value, 1);

  Builder twice;
  twice.manage(std::make_shared<First>()).manage(std::make_shared<First>());
  auto failed = twice.build(test_context(), std::make_shared<FakeBackend>());
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "state First is managed twice");
}

TEST_F(AppTest, EventsReachEveryPageOrOnlyTheNamedLabel) {
  App app = build();
  HostApp host = app.handle();
  WindowOptions overlay;
  overlay.label = "overlay-hud";
  ASSERT_TRUE(host.create_window(overlay).ok());

  EXPECT_TRUE(host.emit_event("recording-file", {{"path", "a.mp4"}}).ok());
  EXPECT_TRUE(host.emit_event_to("main", "overlay:tick", nullptr).ok());
  EXPECT_TRUE(host.emit_event_to("nobody", "global-key", nullptr).ok());

  auto main_events = backend->events_of("main");
  ASSERT_EQ(main_events.size(), 2u);
  EXPECT_EQ(main_events[0].name, "recording-file");
  EXPECT_EQ(main_events[0].payload, Json({{"path", "a.mp4"}}));
  EXPECT_EQ(main_events[1].name, "overlay:tick");
  auto overlay_events = backend->events_of("overlay-hud");
  ASSERT_EQ(overlay_events.size(), 1u);
  EXPECT_EQ(overlay_events[0].name, "recording-file");
}

TEST_F(AppTest, BadEventNamesAreRefused) {
  App app = build();
  HostApp host = app.handle();
  for (const char* name : {"", "with space", "dot.ted", "ñ", "semi;colon"}) {
    EXPECT_FALSE(host.emit_event(name, nullptr).ok()) << name;
  }
  EXPECT_TRUE(host.emit_event("a-Z_0/9:x", nullptr).ok());
  EXPECT_EQ(backend->events_of("main").size(), 1u);
}

TEST_F(AppTest, PagesEmitEventsThroughTheHost) {
  App app = build();
  WindowOptions popout;
  popout.label = "popout-map";
  ASSERT_TRUE(app.handle().create_window(popout).ok());
  EXPECT_EQ(std::get<Json>(answer_of(backend->invoke_json(
                "main", "plugin:event|emit_to", {{"target", "popout-map"}, {"event", "map:data"}, {"payload", 5}}))),
            nullptr);
  EXPECT_EQ(backend->events_of("popout-map").size(), 1u);
  EXPECT_TRUE(backend->events_of("main").empty());
  EXPECT_FALSE(rejection_of(backend->invoke_json("main", "plugin:event|emit", {{"event", "bad name"}})).empty());
  EXPECT_FALSE(rejection_of(backend->invoke_json("main", "plugin:event|emit_to", {{"event", "x"}})).empty());
}

Context window_context() {
  Context context = test_context();
  for (const char* command :
       {"plugin:webview|create_webview_window", "plugin:window|set_position", "plugin:window|set_size"}) {
    context.capability.commands.insert(command);
  }
  return context;
}

TEST_F(AppTest, TheCreatingWindowHearsWhetherItsWindowWasMade) {
  App app = build(Builder(), window_context());
  WindowOptions popout;
  popout.label = "popout-map";
  ASSERT_TRUE(app.handle().create_window(popout).ok());
  auto create = [this](const Json& options) {
    return backend->invoke_json("main", "plugin:webview|create_webview_window", {{"options", options}});
  };
  EXPECT_EQ(std::get<Json>(answer_of(create({{"label", "overlay-hud"}, {"url", "overlay.html?overlay=hud"}}))),
            nullptr);
  EXPECT_EQ(rejection_of(create({{"label", "overlay-hud"}})), "a window with the label overlay-hud already exists");
  EXPECT_EQ(rejection_of(create({{"label", "overlay-edit"}, {"url", "https://elsewhere.test/"}})),
            "only the app's own pages open in a window: https://elsewhere.test/");
  EXPECT_EQ(rejection_of(create({{"label", 5}})), "a window needs a label");

  auto events = backend->events_of("main");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].name, "nimbra://created");
  EXPECT_EQ(events[0].payload, Json({{"label", "overlay-hud"}}));
  EXPECT_EQ(events[1].name, "nimbra://error");
  EXPECT_EQ(events[1].payload,
            Json({{"label", "overlay-hud"}, {"error", "a window with the label overlay-hud already exists"}}));
  EXPECT_EQ(events[2].payload["label"], "overlay-edit");
  EXPECT_EQ(events[3].payload["label"], nullptr);
  // Only the creating window hears it; the new window's own page does not.
  EXPECT_TRUE(backend->events_of("popout-map").empty());
  EXPECT_TRUE(backend->events_of("overlay-hud").empty());
}

TEST_F(AppTest, AWindowMayBeGivenAMinimumSize) {
  App app = build(Builder(), window_context());
  auto create = [this](const Json& options) {
    return backend->invoke_json("main", "plugin:webview|create_webview_window", {{"options", options}});
  };
  EXPECT_EQ(std::get<Json>(answer_of(create({{"label", "popout-map"}, {"minWidth", 420}, {"minHeight", 320}}))),
            nullptr);
  auto options = backend->window("popout-map")->options();
  EXPECT_EQ(options.min_width, 420);
  EXPECT_EQ(options.min_height, 320);
  EXPECT_FALSE(backend->window("main")->options().min_width);
  EXPECT_EQ(rejection_of(create({{"label", "popout-bodycams"}, {"minWidth", -1}})),
            "window minWidth must be a positive number");
}

TEST_F(AppTest, WindowsMoveAndSizeInLogicalOrPhysicalPixels) {
  App app = build(Builder(), window_context());
  auto window = backend->window("main");
  window->set_scale_factor(2);
  auto call = [this](const char* command, const Json& args) {
    return answer_of(backend->invoke_json("main", std::string("plugin:window|") + command, args));
  };
  EXPECT_EQ(std::get<Json>(call("set_position", {{"x", 400}, {"y", 100}, {"units", "physical"}})), nullptr);
  EXPECT_EQ(std::get<Json>(call("set_size", {{"width", 1280}, {"height", 720}, {"units", "physical"}})), nullptr);
  auto state = window->state();
  EXPECT_EQ(state->x, 200);
  EXPECT_EQ(state->y, 50);
  EXPECT_EQ(state->width, 640);
  EXPECT_EQ(state->height, 360);
  EXPECT_EQ(std::get<Json>(call("set_position", {{"x", 30}, {"y", 40}, {"units", "logical"}})), nullptr);
  EXPECT_EQ(std::get<Json>(call("set_size", {{"width", 300}, {"height", 200}})), nullptr);
  state = window->state();
  EXPECT_EQ(state->x, 30);
  EXPECT_EQ(state->width, 300);
  auto refused = call("set_size", {{"width", 300}, {"height", 200}, {"units", "inches"}});
  ASSERT_TRUE(std::holds_alternative<Rejection>(refused));
  EXPECT_EQ(std::get<Rejection>(refused).message,
            "invalid args for command plugin:window|set_size: `units` is \"logical\" or \"physical\"");
  EXPECT_EQ(window->state()->width, 300);
}

TEST_F(AppTest, AWindowIsMadeFocusableAndUnfocusableAgainByItsPage) {
  Context context = window_context();
  context.capability.commands.insert("plugin:window|set_focusable");
  App app = build(Builder(), context);
  auto window = backend->window("main");
  auto call = [this](const Json& args) {
    return answer_of(backend->invoke_json("main", "plugin:window|set_focusable", args));
  };
  EXPECT_EQ(std::get<Json>(call({{"value", true}})), nullptr);
  EXPECT_TRUE(window->state()->focused);
  EXPECT_EQ(std::get<Json>(call({{"value", false}})), nullptr);
  EXPECT_FALSE(window->state()->focused);
  EXPECT_EQ(window->calls(), (std::vector<std::string>{"take_focus", "give_back_focus"}));
  EXPECT_TRUE(std::holds_alternative<Rejection>(call({{"value", "yes"}})));
}

TEST_F(AppTest, FocusChangesReachOnlyTheWindowsOwnPages) {
  App app = build();
  WindowOptions popout;
  popout.label = "popout-map";
  ASSERT_TRUE(app.handle().create_window(popout).ok());
  backend->change_focus("main", false);
  backend->change_focus("main", true);
  std::vector<Json> seen;
  for (const FakeEvent& event : backend->events_of("main")) {
    EXPECT_EQ(event.name, kFocusChangedEvent);
    seen.push_back(event.payload);
  }
  EXPECT_EQ(seen, (std::vector<Json>{false, true}));
  EXPECT_TRUE(backend->events_of("popout-map").empty());
  EXPECT_TRUE(app.handle().get_window("main")->state()->focused);
  // A window that is gone has no pages to tell.
  app.handle().get_window("popout-map")->destroy();
  backend->change_focus("popout-map", true);
  EXPECT_TRUE(backend->events_of("popout-map").empty());
}

TEST_F(AppTest, APreventedCloseLeavesTheWindowOpen) {
  std::vector<std::string> seen;
  bool prevent = true;
  Builder builder;
  builder.on_window_event([&](HostApp&, Window& window, WindowEvent& event) {
    seen.push_back(window.label() + (event.kind() == WindowEventKind::CloseRequested ? " close" : " destroyed"));
    if (prevent) event.prevent_close();
  });
  App app = build(std::move(builder));
  backend->request_close("main");
  EXPECT_NE(app.handle().get_window("main"), nullptr);
  EXPECT_FALSE(backend->window("main")->destroyed());

  prevent = false;
  auto handle = app.handle().get_window("main");
  handle->close();
  EXPECT_EQ(app.handle().get_window("main"), nullptr);
  EXPECT_TRUE(backend->window("main")->destroyed());
  EXPECT_FALSE(handle->show().ok());
  EXPECT_EQ(seen, (std::vector<std::string>{"main close", "main close", "main destroyed"}));
}

TEST_F(AppTest, DestroyRaisesNoCloseRequest) {
  std::vector<WindowEventKind> seen;
  Builder builder;
  builder.on_window_event([&](HostApp&, Window&, WindowEvent& event) { seen.push_back(event.kind()); });
  App app = build(std::move(builder));
  app.handle().get_window("main")->destroy();
  EXPECT_EQ(seen, (std::vector<WindowEventKind>{WindowEventKind::Destroyed}));
  EXPECT_TRUE(app.handle().emit_event("after", nullptr).ok());
  EXPECT_TRUE(backend->events_of("main").empty());
}

// A context whose windows' close holds give up after `bound`, with the pop-out "popout-map" beside "main".
Context holding_context(std::chrono::milliseconds bound) {
  Context context = test_context();
  context.close_hold_bound = bound;
  context.capability.windows.push_back("popout-*");
  context.capability.commands.insert({"plugin:window|hold_close", "plugin:window|release_close"});
  WindowOptions popout;
  popout.label = "popout-map";
  context.windows.push_back(popout);
  return context;
}

// Pumps the main thread until `done` holds, at most 5 s.
template <class F>
bool pump_until(FakeBackend& backend, F done) {
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    backend.pump();
    std::this_thread::sleep_for(1ms);
  }
  return done();
}

TEST_F(AppTest, AWindowWhosePageHoldsItsCloseGoesOnlyWhenThePageReleasesIt) {
  std::vector<std::string> destroyed;
  Builder builder;
  builder.on_window_event([&](HostApp&, Window& window, WindowEvent& event) {
    if (event.kind() == WindowEventKind::Destroyed) destroyed.push_back(window.label());
  });
  App app = build(std::move(builder), holding_context(60s));
  auto held = backend->wait(backend->invoke_json("popout-map", "plugin:window|hold_close", {{"value", true}}));
  ASSERT_TRUE(std::holds_alternative<Json>(held));

  backend->request_close("popout-map");
  auto popout = backend->window("popout-map");
  EXPECT_FALSE(popout->visible());
  EXPECT_FALSE(popout->destroyed());
  // Gone to everyone but its own page, which hears that it closes; a new window of its label waits for it.
  EXPECT_EQ(app.handle().get_window("popout-map"), nullptr);
  EXPECT_EQ(app.handle().window_labels(), std::vector<std::string>{"main"});
  WindowOptions again;
  again.label = "popout-map";
  EXPECT_FALSE(app.handle().create_window(again).ok());
  ASSERT_EQ(backend->events_of("popout-map").size(), 1u);
  EXPECT_EQ(backend->events_of("popout-map")[0].name, kWindowClosingEvent);
  EXPECT_TRUE(backend->events_of("main").empty());
  EXPECT_TRUE(destroyed.empty());

  backend->wait(backend->invoke_json("popout-map", "plugin:window|release_close", Json::object()));
  EXPECT_TRUE(popout->destroyed());
  EXPECT_EQ(destroyed, std::vector<std::string>{"popout-map"});
  // A window whose page never held it goes at once.
  app.handle().get_window("main")->destroy();
  EXPECT_TRUE(backend->window("main")->destroyed());
}

TEST_F(AppTest, AHeldCloseEndsAtItsBoundAndTheLoopEndsAfterIt) {
  App app = build(Builder(), holding_context(50ms));
  backend->wait(backend->invoke_json("popout-map", "plugin:window|hold_close", {{"value", true}}));
  backend->wait(backend->invoke_json("main", "plugin:window|hold_close", {{"value", true}}));
  backend->wait(backend->invoke_json("main", "plugin:window|hold_close", {{"value", false}}));
  app.handle().get_window("popout-map")->destroy();
  app.handle().get_window("main")->destroy();
  EXPECT_TRUE(backend->window("main")->destroyed());
  app.handle().exit(3);
  EXPECT_EQ(backend->exit_code(), std::nullopt);
  EXPECT_TRUE(pump_until(*backend, [&] { return backend->window("popout-map")->destroyed(); }));
  EXPECT_EQ(backend->exit_code(), 3);
}

TEST_F(AppTest, CallsFromOtherThreadsRunOnTheMainThread) {
  App app = build();
  HostApp host = app.handle();
  std::thread::id ran_on;
  std::thread([&] {
    EXPECT_FALSE(host.on_main_thread());
    host.run_on_main([&] { ran_on = std::this_thread::get_id(); });
    host.get_window("main")->close();
  }).join();
  EXPECT_NE(host.get_window("main"), nullptr);  // nothing ran yet
  EXPECT_EQ(backend->pump(), 2);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  EXPECT_EQ(host.get_window("main"), nullptr);
}

// Notes the backend's shut-down and the plug-ins' end of the loop in one list.
struct EndNotingBackend : FakeBackend {
  std::vector<std::string>& seen;
  explicit EndNotingBackend(std::vector<std::string>& list) : seen(list) {}
  void shut_down() override { seen.push_back("shut down"); }
};

class EndNotingPlugin : public Plugin {
 public:
  explicit EndNotingPlugin(std::vector<std::string>& list) : seen_(list) {}
  std::string name() const override { return "end-noting"; }
  void loop_ended(HostApp&) override { seen_.push_back("loop ended"); }

 private:
  std::vector<std::string>& seen_;
};

TEST_F(AppTest, RunDeliversReadyAndExitAndShutsTheBackendDownBeforeThePluginsHearTheEnd) {
  std::vector<std::string> seen;
  backend = std::make_shared<EndNotingBackend>(seen);
  Builder builder;
  builder.plugin(std::make_shared<EndNotingPlugin>(seen));
  App app = build(std::move(builder));
  HostApp host = app.handle();
  std::thread exiter([host] { host.exit(3); });
  int code = app.run([&](HostApp&, const RunEvent& event) {
    seen.push_back(event.kind == RunEventKind::Ready ? "ready" : "exit " + std::to_string(event.exit_code));
  });
  exiter.join();
  EXPECT_EQ(code, 3);
  EXPECT_EQ(seen, (std::vector<std::string>{"ready", "exit 3", "shut down", "loop ended"}));
}

TEST_F(AppTest, BuildFailsWhenSetupOrAWindowFails) {
  Builder failing_setup;
  failing_setup.setup([](HostApp&) { return Status(make_error("no tray")); });
  auto failed = failing_setup.build(test_context(), std::make_shared<FakeBackend>());
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "no tray");

  auto no_display = std::make_shared<FakeBackend>();
  no_display->fail_next_window("no display");
  auto no_window = Builder().build(test_context(), no_display);
  ASSERT_FALSE(no_window.ok());
  EXPECT_EQ(no_window.error(), "window main: no display");

  App app = build();
  WindowOptions again;
  again.label = "main";
  EXPECT_FALSE(app.handle().create_window(again).ok());
}

TEST_F(AppTest, TheSetupHookSeesTheConfiguredWindows) {
  bool had_main = false;
  Builder builder;
  builder.setup([&](HostApp& app) {
    had_main = app.get_window("main") != nullptr;
    return Status::success();
  });
  App app = build(std::move(builder));
  EXPECT_TRUE(had_main);
}

TEST_F(AppTest, PageLoadsReachTheHook) {
  std::vector<std::string> phases;
  Builder builder;
  builder.on_page_load([&](Window& window, const PageLoadEvent& event) {
    phases.push_back(window.label() + (event.phase == PageLoadPhase::Started ? " started " : " finished ") + event.url);
  });
  App app = build(std::move(builder));
  backend->load_page("main", "app://localhost/index.html");
  EXPECT_EQ(phases, (std::vector<std::string>{"main started app://localhost/index.html",
                                              "main finished app://localhost/index.html"}));
}

TEST_F(AppTest, TheAppFolderFollowsXdgConfigHome) {
  App app = build();
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  std::string saved_value = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(app.handle().app_config_dir().value(), "/tmp/xdg-test/com.example.test");
  EXPECT_EQ(app.handle().app_data_dir().value(), app.handle().app_config_dir().value());
  setenv("XDG_CONFIG_HOME", "relative/path", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(app.handle().app_config_dir().value(), "/home/someone/.config/com.example.test");
  if (saved) {
    setenv("XDG_CONFIG_HOME", saved_value.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace nimbra
