#include "nimbra/process_plugin.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "fake_backend.h"
#include "nimbra/app.h"

namespace nimbra {
namespace {

using namespace std::chrono_literals;

Context one_window() {
  Context context = one_window_context("com.example.process");
  context.capability.windows = {"main"};
  context.capability.commands = {"plugin:process|exit", "plugin:process|restart"};
  return context;
}

struct Started {
  std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
  std::shared_ptr<ProcessPlugin> process;
  std::optional<App> app;

  explicit Started(std::vector<std::string> args, std::string program = "/proc/self/exe")
      : process(std::make_shared<ProcessPlugin>(std::move(args), std::move(program))) {
    Builder builder;
    builder.plugin(process);
    app.emplace(std::move(builder.build(one_window(), backend).value()));
  }

  Answer call(const std::string& command, const Json& args) {
    return backend->wait(backend->invoke_json("main", "plugin:process|" + command, args));
  }
};

TEST(ProcessPlugin, ExitEndsTheLoopWithThePagesCode) {
  struct Case {
    Json args;
    std::optional<int> code;
  } cases[] = {
      {{{"code", 3}}, 3},
      {Json::object(), 0},
      {{{"code", -1}}, -1},
      {{{"code", "3"}}, std::nullopt},
      {{{"code", 1.5}}, std::nullopt},
      {{{"code", 4294967296}}, std::nullopt},
  };
  for (const auto& c : cases) {
    Started started({});
    Answer answer = started.call("exit", c.args);
    EXPECT_EQ(started.backend->exit_code(), c.code) << c.args;
    EXPECT_EQ(std::holds_alternative<Rejection>(answer), !c.code) << c.args;
  }
}

TEST(ProcessPlugin, RestartEndsTheLoopAndStartsTheProgramOver) {
  Started started({});
  started.call("restart", Json::object());
  EXPECT_TRUE(started.process->restart_requested());
  EXPECT_EQ(started.backend->exit_code(), 0);

  // The new image is this test program listing its tests: it exits 0, while
  // a restart that did nothing would return from loop_ended. The child starts
  // afresh rather than forking a process with running threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto restarts = [] {
    Started again({testing::internal::GetArgvs()[0], "--gtest_list_tests"});
    again.call("restart", Json::object());
    HostApp handle = again.app->handle();
    again.process->loop_ended(handle);
  };
  EXPECT_EXIT(restarts(), testing::ExitedWithCode(0), "");
}

TEST(ProcessPlugin, RestartRunsTheProgramFileItWasGiven) {
  // An update replaces the program file; the restart must run that file, so
  // the path given wins over the image this process runs.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto restarts = [] {
    Started again({"sh", "-c", "exit 7"}, "/bin/sh");
    again.call("restart", Json::object());
    HostApp handle = again.app->handle();
    again.process->loop_ended(handle);
  };
  EXPECT_EXIT(restarts(), testing::ExitedWithCode(7), "");
}

TEST(ProcessPlugin, RestartKeepsTheProgramsDescriptorsFromTheNewImage) {
  // A descriptor opened without close-on-exec, as libraries do: the new image
  // exits 0 only when it does not hold it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto restarts = [] {
    int inherited = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(inherited, 3);
    std::string check = "test ! -e /proc/$$/fd/" + std::to_string(inherited);
    Started again({"sh", "-c", check}, "/bin/sh");
    again.call("restart", Json::object());
    HostApp handle = again.app->handle();
    again.process->loop_ended(handle);
  };
  EXPECT_EXIT(restarts(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace nimbra
