// A seeded text-level fuzz of every command the main window can call: JSON
// bodies made from a plausible one by byte-level damage, and raw bodies with
// the headers raw commands read. Each call must be answered, and nothing may
// crash; the sanitizers judge the rest.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "bodycam/bodycam_state.h"
#include "clips/clips_state.h"
#include "commands/dispatcher.h"
#include "commands/host_commands.h"
#include "config/app_capability.h"
#include "config/app_config.h"
#include "fake_backend.h"
#include "nimbra/process_plugin.h"
#include "nimbra/system_plugins.h"
#include "nimbra/window_state.h"
#include "recording/recording_state.h"
#include "updater/updater_plugin.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nimbra::Json;

constexpr std::uint32_t kSeed = 20261215;
constexpr int kBodiesPerCommand = 24;

// A body that decodes: every argument of a host command with a value of its
// kind; the plug-ins' usual argument names for the others.
std::string plausible_body(const std::string& command, const fs::path& home) {
  for (const CommandRow& row : command_table()) {
    if (command != row.name) continue;
    Json body = Json::object();
    for (const auto& [name, kind] : row.args) {
      switch (kind) {
        case ArgKind::Text:
        case ArgKind::OptionalText:
          body[name] = (home / "clips").string();
          break;
        case ArgKind::U32:
        case ArgKind::OptionalU32:
        case ArgKind::U64:
          body[name] = 7;
          break;
        case ArgKind::Bool:
          body[name] = true;
          break;
        case ArgKind::Texts:
          body[name] = Json::array({"a.mp4", "b.mp4"});
          break;
        case ArgKind::HitRects:
          body[name] = Json::array({Json::array({1, 2, 3, 4})});
          break;
        case ArgKind::TrayLabels:
          body[name] = {{"open", "Open"}, {"quit", "Quit"}, {"tooltip", "Corvane"}};
          break;
        case ArgKind::RecordingConfig:
          body[name] = {{"folder", (home / "clips").string()}, {"fps", 30}};
          break;
        case ArgKind::ExportHeaders:
          break;
      }
    }
    return body.dump();
  }
  std::string file = (home / kIdentifier / "notes.txt").string();
  return Json{
      {"path", file},      {"data", "hello"},      {"label", "main"}, {"event", "fuzz"},     {"payload", {{"a", 1}}},
      {"recursive", true}, {"url", "https://a.b"}, {"code", 0},       {"paths", {"a", "b"}}, {"title", "t"},
      {"value", 1}}
      .dump();
}

// One to four damages of the text: flipped, inserted, removed or repeated
// bytes, a cut, or a deep nest.
std::string damaged(std::string text, std::mt19937& random) {
  static const std::string kAlphabet = "{}[]\":,\\ 0123456789-+.eEtrufalsn\xC3\xA9\xFF\x00";
  auto pick = [&](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound)(random); };
  for (std::size_t n = 1 + pick(3); n > 0; --n) {
    std::size_t at = text.empty() ? 0 : pick(text.size() - 1);
    switch (pick(6)) {
      case 0:
        if (!text.empty()) text[at] = static_cast<char>(pick(255));
        break;
      case 1:
        text.insert(at, 1, kAlphabet[pick(kAlphabet.size() - 1)]);
        break;
      case 2:
        text.erase(at, pick(8));
        break;
      case 3:
        text.insert(at, text.substr(at, pick(16)));
        break;
      case 4:
        text.resize(at);
        break;
      case 5: {
        std::size_t depth = pick(1) ? 60 + pick(10) : 60000;
        text = std::string(depth, '[') + text + std::string(depth, ']');
        break;
      }
      default:
        text.insert(at, pick(1) ? "1e999999" : "-18446744073709551617");
        break;
    }
  }
  return text;
}

nimbra::Bytes random_bytes(std::mt19937& random) {
  nimbra::Bytes bytes(std::uniform_int_distribution<std::size_t>(0, 4096)(random));
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

class CommandFuzzTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home / "clips");
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    // An update check that a damaged body still lets through stays on
    // loopback, at a port where nothing listens.
    setenv("CORVANE_SERVICE_ORIGIN", "http://127.0.0.1:9", 1);
    start();
  }
  void TearDown() override {
    app.reset();
    unsetenv("CORVANE_SERVICE_ORIGIN");
    fs::remove_all(home);
  }

  // A fresh application whenever a call closed the main window or ended the loop.
  void start() {
    app.reset();
    backend = std::make_shared<nimbra::FakeBackend>();
    nimbra::Builder builder;
    builder.plugin(std::make_shared<UpdaterPlugin>("/proc/self/exe"))
        .plugin(std::make_shared<nimbra::ProcessPlugin>(std::vector<std::string>{}, "/proc/self/exe"))
        .plugin(std::make_shared<nimbra::WindowStatePlugin>(std::set<std::string>{}))
        .manage(std::make_shared<BodycamState>())
        .manage(std::make_shared<RecordingState>())
        .manage(std::make_shared<ClipsState>())
        .plugin(std::make_shared<nimbra::OpenerPlugin>())
        .plugin(std::make_shared<nimbra::DeepLinkPlugin>(std::vector<std::string>{"corvane"}))
        .plugin(std::make_shared<nimbra::DialogPlugin>())
        .plugin(std::make_shared<nimbra::FsPlugin>())
        .invoke_handler(invoke_handler);
    auto built = builder.build(generated_context(), backend);
    ASSERT_TRUE(built.ok()) << built.error();
    app.emplace(std::move(built.value()));
  }

  // Calls and waits, within a bound, for the answer.
  void call(const std::string& command, nimbra::RequestBody body, std::vector<nimbra::Header> headers,
            const std::string& shown) {
    auto answer = backend->invoke("main", command, std::move(body), std::move(headers));
    auto deadline = std::chrono::steady_clock::now() + 30s;
    while (answer.wait_for(1ms) != std::future_status::ready && std::chrono::steady_clock::now() < deadline) {
      backend->pump();
    }
    ASSERT_EQ(answer.wait_for(0s), std::future_status::ready) << command << " never answered " << shown;
    auto main = backend->window("main");
    if (backend->exit_code() || !main || main->destroyed()) start();
  }

  fs::path home = fs::temp_directory_path() / ("corvane-fuzz-" + std::to_string(::getpid()));
  std::shared_ptr<nimbra::FakeBackend> backend;
  std::optional<nimbra::App> app;
};

TEST_F(CommandFuzzTest, EveryCommandAnswersDamagedAndRawBodies) {
  std::vector<std::string> commands;
  for (const CommandRow& row : command_table()) commands.push_back(row.name);
  for (const auto& command : app_capability().commands) commands.push_back(command);
  std::mt19937 random(kSeed);
  std::string file = (home / kIdentifier / "raw.bin").string();
  for (const auto& command : commands) {
    std::string plausible = plausible_body(command, home);
    for (int i = 0; i < kBodiesPerCommand; ++i) {
      std::string body = damaged(plausible, random);
      ASSERT_NO_FATAL_FAILURE(call(command, nimbra::JsonBody{body}, {}, body.substr(0, 200)));
      std::vector<nimbra::Header> headers = {{"x-fs-path", i % 2 ? file : damaged(file, random)},
                                             {"x-export-id", std::to_string(random() % 4)},
                                             {"x-position", damaged("4096", random)}};
      ASSERT_NO_FATAL_FAILURE(call(command, random_bytes(random), headers, "(raw body)"));
    }
  }
}

}  // namespace
}  // namespace corvane
