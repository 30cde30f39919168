#include "app/second_instance.h"

#include <gtest/gtest.h>

#include "app/webview_hardening.h"
#include "fake_backend.h"
#include "nimbra/system_plugins.h"

namespace corvane {
namespace {

using nimbra::Json;

class SecondInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nimbra::Context context = nimbra::one_window_context("com.example.second");
    context.plugin_config["deep-link"] = {{"desktop", {{"schemes", {"tolvo"}}}}};
    nimbra::Builder builder;
    builder.plugin(deep_link).on_page_load(on_page_load);
    app.emplace(std::move(builder.build(context, backend).value()));
  }

  std::vector<Json> links_announced() {
    std::vector<Json> links;
    for (const auto& event : backend->events_of("main")) {
      if (event.name == nimbra::DeepLinkPlugin::kNewUrlEvent) links.push_back(event.payload);
    }
    return links;
  }

  std::shared_ptr<nimbra::FakeBackend> backend = std::make_shared<nimbra::FakeBackend>();
  std::shared_ptr<nimbra::DeepLinkPlugin> deep_link =
      std::make_shared<nimbra::DeepLinkPlugin>(std::vector<std::string>{"corvane", "tolvo://link-done"});
  std::optional<nimbra::App> app;
};

TEST_F(SecondInstanceTest, OnlyASingleLinkOfOurSchemeIsDelivered) {
  EXPECT_EQ(deep_link->current(), std::vector<std::string>{"tolvo://link-done"});
  backend->load_page("main", "app://localhost/index.html");
  nimbra::HostApp handle = app->handle();
  auto main = backend->window("main");
  main->minimize();

  struct Case {
    std::vector<std::string> args;
    bool delivered;
  } cases[] = {
      {{"corvane", "tolvo://auth?token=abc&nonce=n1"}, true},
      // Schemes compare without regard to case.
      {{"corvane", "TOLVO://link-done"}, true},
      {{"corvane", "Tolvo:link-done?error=x"}, true},
      {{"corvane", "tolvo://auth?token=abc", "--extra"}, false},
      {{"corvane", "https://corvane.app"}, false},
      {{"corvane", "tolvox://auth"}, false},
      {{"corvane", "tolvo"}, false},
      {{"corvane", "TOLVO:"}, false},
      {{"corvane"}, false},
  };
  for (const auto& c : cases) {
    std::size_t before = links_announced().size();
    on_second_instance(handle, c.args, "/");
    EXPECT_EQ(links_announced().size() - before, c.delivered ? 1u : 0u) << c.args.back();
    // The main window comes to the front whatever the arguments.
    EXPECT_TRUE(main->visible());
    EXPECT_FALSE(main->minimized());
    EXPECT_TRUE(main->focused());
    main->minimize();
  }
  EXPECT_EQ(links_announced().at(0), Json::array({"tolvo://auth?token=abc&nonce=n1"}));
  EXPECT_EQ(links_announced().at(1), Json::array({"TOLVO://link-done"}));
  EXPECT_EQ(deep_link->current(), std::vector<std::string>{"Tolvo:link-done?error=x"});
}

TEST_F(SecondInstanceTest, PagesLoseTheBrowserShortcutsAndOnlyOurPagesGetTheMicrophone) {
  auto main = backend->window("main");
  EXPECT_FALSE(main->shortcuts_off());
  backend->load_page("main", "app://localhost/index.html");
  EXPECT_TRUE(main->shortcuts_off());

  struct Case {
    nimbra::Permission permission;
    const char* origin;
    nimbra::PermissionAnswer answer;
  } cases[] = {
      {nimbra::Permission::Microphone, "app://localhost", nimbra::PermissionAnswer::Allow},
      {nimbra::Permission::Microphone, "https://evil.example", nimbra::PermissionAnswer::Default},
      {nimbra::Permission::Camera, "app://localhost", nimbra::PermissionAnswer::Default},
      {nimbra::Permission::Other, "app://localhost", nimbra::PermissionAnswer::Default},
  };
  main->run_on_webview(grant_microphone_permission);
  for (const auto& c : cases) EXPECT_EQ(main->request_permission(c.permission, c.origin), c.answer) << c.origin;
}

}  // namespace
}  // namespace corvane
