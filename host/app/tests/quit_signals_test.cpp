#include "app/quit_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/app_flags.h"
#include "app/close_behavior.h"
#include "fake_backend.h"
#include "nimbra/files.h"
#include "nimbra/window_state.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(QuitOnSignals, TermAndIntQuitAsClosingTheMainWindowDoes) {
  fs::path home = fs::temp_directory_path() / ("corvane-signals-" + std::to_string(::getpid()));
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  for (int number : {SIGTERM, SIGINT}) {
    auto backend = std::make_shared<nimbra::FakeBackend>();
    nimbra::Context context;
    context.identifier = "com.example.signals";
    for (const char* label : {"main", "overlay-hud"}) {
      nimbra::WindowOptions options;
      options.label = label;
      context.windows.push_back(options);
    }
    nimbra::Builder builder;
    builder.plugin(std::make_shared<nimbra::WindowStatePlugin>(std::set<std::string>{"overlay-hud"}))
        .on_window_event(on_main_window_event);
    auto app = builder.build(context, backend);
    ASSERT_TRUE(app.ok());
    app_quitting = false;
    {
      QuitOnSignals quit;
      quit.deliver_to(app->handle());
      ::raise(number);
      auto deadline = std::chrono::steady_clock::now() + 30s;
      while (!backend->exit_code() && std::chrono::steady_clock::now() < deadline) {
        backend->pump();
        std::this_thread::sleep_for(1ms);
      }
    }
    EXPECT_EQ(backend->exit_code(), 0) << "signal " << number;
    EXPECT_TRUE(app_quitting.load());
    EXPECT_TRUE(backend->window("overlay-hud")->destroyed());
    EXPECT_TRUE(backend->window("main")->destroyed());
    std::string text = nimbra::read_regular_file(home / "com.example.signals" / nimbra::WindowStatePlugin::kFileName,
                                                 nimbra::kLargestSettingsFile, nimbra::Links::Follow)
                           .value_or("");
    EXPECT_NE(text.find("\"main\""), std::string::npos) << "signal " << number;
    fs::remove_all(home);
  }
}

// A signal that comes before the app is built waits for it, and quits it the
// orderly way once handed over.
TEST(QuitOnSignals, ASignalDuringStartUpQuitsOnceTheAppExists) {
  fs::path home = fs::temp_directory_path() / ("corvane-early-signal-" + std::to_string(::getpid()));
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  auto backend = std::make_shared<nimbra::FakeBackend>();
  QuitOnSignals quit;
  ::raise(SIGTERM);
  nimbra::Context context;
  context.identifier = "com.example.early";
  nimbra::WindowOptions options;
  options.label = "main";
  context.windows.push_back(options);
  nimbra::Builder builder;
  builder.on_window_event(on_main_window_event);
  auto app = builder.build(context, backend);
  ASSERT_TRUE(app.ok());
  app_quitting = false;
  quit.deliver_to(app->handle());
  auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!backend->exit_code() && std::chrono::steady_clock::now() < deadline) {
    backend->pump();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(backend->exit_code(), 0);
  EXPECT_TRUE(app_quitting.load());
  EXPECT_TRUE(backend->window("main")->destroyed());
  fs::remove_all(home);
}

}  // namespace
}  // namespace corvane
