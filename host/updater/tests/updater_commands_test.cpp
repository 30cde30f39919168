#include <gtest/gtest.h>
#include <sys/stat.h>

#include "fake_backend.h"
#include "loopback_server.h"
#include "nimbra/app.h"
#include "signing_fixture.h"
#include "updater/updater_plugin.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The updater's commands as a page calls them: the check keeps the update as
// a resource of the window, the download reports on the page's channel.
class UpdaterCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder);
    std::ofstream(program, std::ios::binary) << "the old program";
    service.server.Get("/updater/linux/x86_64/latest.json",
                       [this](const httplib::Request&, httplib::Response& response) {
                         nimbra::Json manifest = {{"version", "0.58.0"},
                                                  {"notes", "Better"},
                                                  {"url", service.origin() + "/package"},
                                                  {"signature", base64_encode(signing.sign(package))}};
                         response.set_content(manifest.dump(), "application/json");
                       });
    service.server.Get("/package", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(package, "application/octet-stream");
    });
    service.start();
    nimbra::Context context = nimbra::one_window_context("com.example.updater");
    context.version = "0.57.0";
    context.capability.windows = {"main"};
    context.capability.commands = {"plugin:updater|check", "plugin:updater|download_and_install",
                                   "plugin:resources|close"};
    context.plugin_config["updater"] = {{"endpoints", {service.origin() + "/updater/{{target}}/{{arch}}/latest.json"}},
                                        {"pubkey", signing.public_key()}};
    nimbra::Builder builder;
    builder.plugin(std::make_shared<UpdaterPlugin>(program));
    app.emplace(std::move(builder.build(std::move(context), backend).value()));
  }
  void TearDown() override {
    app.reset();
    fs::remove_all(folder);
  }

  nimbra::Answer call(const std::string& command, const nimbra::Json& args) {
    return backend->wait(backend->invoke_json("main", command, args));
  }

  SigningFixture signing;
  LoopbackServer service;
  std::string package = elf_program();
  fs::path folder = fs::temp_directory_path() / ("corvane-updater-commands-" + std::to_string(::getpid()));
  fs::path program = folder / "corvane";
  std::shared_ptr<nimbra::FakeBackend> backend = std::make_shared<nimbra::FakeBackend>();
  std::optional<nimbra::App> app;
};

TEST_F(UpdaterCommandsTest, ChecksDownloadsOnTheChannelAndReleasesTheUpdate) {
  auto checked =
      call("plugin:updater|check",
           {{"headers", nimbra::Json::array({nimbra::Json::array({"Authorization", "Bearer member-token"})})},
            {"allowDowngrades", false}});
  ASSERT_TRUE(std::holds_alternative<nimbra::Json>(checked)) << std::get<nimbra::Rejection>(checked).message;
  nimbra::Json metadata = std::get<nimbra::Json>(checked);
  EXPECT_EQ(metadata["currentVersion"], "0.57.0");
  EXPECT_EQ(metadata["version"], "0.58.0");
  EXPECT_EQ(metadata["body"], "Better");
  EXPECT_EQ(service.authorization_of("/updater/linux/x86_64/latest.json"), "Bearer member-token");

  nimbra::Json install = {
      {"onEvent", "__CHANNEL__:progress-1"}, {"rid", metadata["rid"]}, {"headers", nimbra::Json::array()}};
  auto installed = call("plugin:updater|download_and_install", install);
  ASSERT_TRUE(std::holds_alternative<nimbra::Json>(installed)) << std::get<nimbra::Rejection>(installed).message;
  backend->pump();
  std::vector<std::string> kinds;
  for (const auto& event : backend->events_of("main")) {
    if (event.name == "nimbra:channel:progress-1") kinds.push_back(event.payload["event"]);
  }
  ASSERT_GE(kinds.size(), 3u);
  EXPECT_EQ(kinds.front(), "Started");
  EXPECT_EQ(kinds.back(), "Finished");
  EXPECT_EQ(SigningFixture::read(program), package);

  EXPECT_TRUE(std::holds_alternative<nimbra::Json>(call("plugin:resources|close", {{"rid", metadata["rid"]}})));
  auto released = call("plugin:updater|download_and_install", install);
  ASSERT_TRUE(std::holds_alternative<nimbra::Rejection>(released));
  EXPECT_EQ(std::get<nimbra::Rejection>(released).message, "updater: no pending update with that resource id");
}

TEST_F(UpdaterCommandsTest, RefusesBrokenArguments) {
  struct Case {
    const char* command;
    nimbra::Json args;
    const char* error;
  } cases[] = {
      {"plugin:updater|check",
       {{"headers", nimbra::Json::array({nimbra::Json::array({"Authorization", "Bearer x\r\nHost: elsewhere"})})}},
       "invalid args for command plugin:updater|check: bad `headers`"},
      {"plugin:updater|download_and_install",
       {{"onEvent", "progress"}, {"rid", 1}},
       "invalid args for command plugin:updater|download_and_install: expected a callback channel"},
      {"plugin:updater|download_and_install",
       {{"onEvent", "__CHANNEL__:a"}, {"rid", 99}},
       "updater: no pending update with that resource id"},
      {"plugin:resources|close", {{"rid", 99}}, "resource id 99 is invalid"},
  };
  for (const auto& c : cases) {
    auto answer = call(c.command, c.args);
    ASSERT_TRUE(std::holds_alternative<nimbra::Rejection>(answer)) << c.command;
    EXPECT_EQ(std::get<nimbra::Rejection>(answer).message, c.error);
  }
}

}  // namespace
}  // namespace corvane
