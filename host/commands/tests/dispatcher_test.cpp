#include "commands/dispatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "clips/clips_state.h"
#include "fake_backend.h"
#include "overlay/hit_regions.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nimbra::Json;

class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    nimbra::Builder builder;
    builder.manage(std::make_shared<ClipsState>()).invoke_handler(invoke_handler);
    app.emplace(std::move(builder.build(nimbra::one_window_context("com.example.dispatch"), backend).value()));
  }
  void TearDown() override { fs::remove_all(home); }

  nimbra::Answer wait(std::future<nimbra::Answer> answer) { return backend->wait(std::move(answer)); }
  nimbra::Answer call(const std::string& command, const std::string& body, const std::string& label = "main") {
    return wait(backend->invoke(label, command, nimbra::JsonBody{body}));
  }
  static std::string rejection(const nimbra::Answer& answer) {
    auto* rejected = std::get_if<nimbra::Rejection>(&answer);
    return rejected ? rejected->message : "";
  }
  static Json value(const nimbra::Answer& answer) {
    auto* json = std::get_if<Json>(&answer);
    return json ? *json : Json("not json");
  }

  fs::path home = fs::temp_directory_path() / ("corvane-dispatch-" + std::to_string(::getpid()));
  fs::path tiles = home / "com.example.dispatch" / "map-tiles";
  std::shared_ptr<nimbra::FakeBackend> backend = std::make_shared<nimbra::FakeBackend>();
  std::optional<nimbra::App> app;
};

// The body of a hit-region list of `count` rectangles.
std::string rect_list(std::size_t count) {
  std::string rects;
  for (std::size_t i = 0; i < count; ++i) rects += std::string(i ? "," : "") + "[0,0,1,1]";
  return R"({"label":"overlay-hud","rects":[)" + rects + "]}";
}

TEST_F(DispatcherTest, DecodesArgumentsWithTheExactRejectionTexts) {
  struct Case {
    const char* command;
    std::string body;
    const char* rejected;  // "" when the call passes decoding
  } cases[] = {
      {"Greet", "{}", "Command Greet not found"},
      {"quit_app ", "{}", "Command quit_app  not found"},
      {"map_tiles_level", R"({"map":"summer"})", "command map_tiles_level missing required key z"},
      {"map_tiles_level", R"({"map":"summer","z":-1})",
       "invalid args `z` for command `map_tiles_level`: invalid value: integer `-1`, expected u32"},
      {"map_tiles_level", R"({"map":"summer","z":1.5})",
       "invalid args `z` for command `map_tiles_level`: invalid type: floating point `1.5`, expected u32"},
      {"map_tiles_level", R"({"map":"summer","z":4294967296})",
       "invalid args `z` for command `map_tiles_level`: invalid value: integer `4294967296`, expected u32"},
      {"map_tiles_level", R"({"map":"winter","z":1})", "unknown map"},
      {"configure_overlay_window", R"({"label":"overlay-hud","interactive":"yes"})",
       "invalid args `interactive` for command `configure_overlay_window`: invalid type: string \"yes\", expected a "
       "boolean"},
      {"configure_overlay_window", R"({"label":"overlay-hud","interactive":true,"extra":1})", ""},
      {"set_overlay_hit_regions", R"({"label":"overlay-hud","rects":[[10,10,200,100]]})", ""},
      {"set_overlay_hit_regions", R"({"label":"overlay-hud","rects":[{"x":10,"y":10,"w":200,"h":100,"z":1}]})", ""},
      {"set_overlay_hit_regions", rect_list(kMostHitRects + 1),
       "invalid args `rects` for command `set_overlay_hit_regions`: invalid length 10001, expected at most 10000 "
       "rectangles"},
      {"set_overlay_hit_regions", rect_list(kMostHitRects), ""},
      {"set_overlay_hit_regions", R"({"label":"overlay-hud","rects":[]})", ""},
      {"set_overlay_hit_regions", R"({"label":"overlay-hud","rects":[[10,10,200]]})",
       "invalid args `rects` for command `set_overlay_hit_regions`: invalid length 3, expected 4 elements in sequence"},
      {"set_overlay_hit_regions", R"({"label":"overlay-hud","rects":[{"x":1,"y":1,"w":1}]})",
       "invalid args `rects` for command `set_overlay_hit_regions`: missing field `h`"},
      {"set_overlay_hit_regions", R"({"label":"overlay-hud","rects":[{"x":1,"x":2,"y":1,"w":1,"h":1}]})",
       "invalid args `rects` for command `set_overlay_hit_regions`: duplicate field `x`"},
      {"set_overlay_hit_regions", R"({"label":"main","rects":[]})",
       "hit regions are only for overlay windows, not main"},
      {"save_clip", "{}", "save_clip: the recorder's state is not registered"},
      {"save_clip", R"({"seconds":null})", "save_clip: the recorder's state is not registered"},
      {"save_clip", R"({"seconds":"5"})",
       "invalid args `seconds` for command `save_clip`: invalid type: string \"5\", expected u32"},
      {"start_recording", R"({"config":{"mode":"clips"}})",
       "invalid args `config` for command `start_recording`: missing field `folder`"},
      {"clips_trash", R"({"paths":["a",1]})",
       "invalid args `paths` for command `clips_trash`: invalid type: integer `1`, expected a string"},
      {"set_close_behavior", R"({"behavior":"tray","labels":["Open","Quit"]})",
       "invalid args `labels` for command `set_close_behavior`: invalid length 2, expected 3 elements in sequence"},
      {"set_close_behavior", R"({"behavior":2,"labels":["Open","Quit","Corvane"]})",
       "invalid args `behavior` for command `set_close_behavior`: invalid type: integer `2`, expected a string"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rejection(call(c.command, c.body)), c.rejected) << c.command << " " << c.body.substr(0, 200);
  }
  ASSERT_TRUE(hit_regions().has_value());
  EXPECT_EQ(hit_regions()->label, "overlay-hud");
  EXPECT_TRUE(hit_regions()->rects.empty());
}

TEST_F(DispatcherTest, RawExportWritesNeedBothHeadersThenRawBytes) {
  struct Case {
    std::vector<nimbra::Header> headers;
    bool raw;
    const char* rejected;
  } cases[] = {
      {{{"x-export-id", "1"}}, true, "missing x-position"},
      {{{"x-position", "0"}}, true, "missing x-export-id"},
      {{{"x-export-id", "1"}, {"x-position", "-4"}}, true, "missing x-position"},
      {{{"x-export-id", "1"}, {"x-position", "0"}}, false, "expected raw bytes"},
      {{{"x-export-id", "1"}, {"x-position", "0"}}, true, "unknown export"},
  };
  for (const auto& c : cases) {
    nimbra::RequestBody body = c.raw ? nimbra::RequestBody(nimbra::Bytes{1, 2}) : nimbra::JsonBody{"{}"};
    EXPECT_EQ(rejection(wait(backend->invoke("main", "clips_export_write", body, c.headers))), c.rejected);
  }
  EXPECT_EQ(rejection(wait(backend->invoke("main", "map_tiles_level", nimbra::Bytes{1}))),
            "command map_tiles_level expected a value for key map but the IPC call used a bytes payload");
}

TEST_F(DispatcherTest, MapTilesAreListedMeasuredAndDeleted) {
  // A tile of `bytes` bytes that starts as a WebP picture does, when it is long enough to.
  auto write = [](const fs::path& file, std::size_t bytes) {
    fs::create_directories(file.parent_path());
    const std::string header("RIFF\0\0\0\0WEBP", 12);
    std::ofstream(file, std::ios::binary) << (bytes < header.size() ? std::string(bytes, 'x')
                                                                   : header + std::string(bytes - header.size(), 'x'));
  };
  EXPECT_EQ(value(call("map_tiles_dir", "{}")), tiles.string());
  EXPECT_EQ(value(call("map_tiles_level", R"({"map":"summer","z":3})")), Json::array());
  write(tiles / "summer" / "z3" / "3_12.webp", 20);
  write(tiles / "summer" / "z3" / "a.b.webp", 12);
  write(tiles / "summer" / "z3" / "1_2.webp", 0);
  write(tiles / "summer" / "z3" / "1_3.WEBP", 7);
  write(tiles / "summer" / "meta.json", 100);
  // The page may load the tiles by asset URL now.
  EXPECT_TRUE(app->handle().asset_scope().resolve(tiles / "summer" / "z3" / "3_12.webp").ok());
  Json listed = value(call("map_tiles_level", R"({"map":"summer","z":3})"));
  std::vector<std::string> names = listed;
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"3_12", "a.b"}));
  EXPECT_EQ(rejection(call("map_tiles_level", R"({"map":"Summer","z":3})")), "unknown map");

  // A link out of the folder, and a loop, count nothing.
  write(home / "elsewhere" / "big.bin", 1000);
  fs::create_directory_symlink(home / "elsewhere", tiles / "summer" / "out");
  fs::create_directory_symlink(tiles / "summer", tiles / "summer" / "z3" / "loop");
  EXPECT_EQ(value(call("map_tiles_size", R"({"map":"summer"})")), 20 + 12 + 7 + 100);

  EXPECT_EQ(value(call("map_tiles_delete", R"({"map":"summer"})")), nullptr);
  EXPECT_FALSE(fs::exists(tiles / "summer"));
  EXPECT_TRUE(fs::exists(home / "elsewhere" / "big.bin"));
  EXPECT_EQ(value(call("map_tiles_delete", R"({"map":"summer"})")), nullptr);
  EXPECT_EQ(value(call("map_tiles_size", R"({"map":"fall2026"})")), 0);
}

TEST_F(DispatcherTest, TaskCommandsAnswerFromTheRuntime) {
  Json space = value(call("recording_disk_space", R"({"folder":")" + home.string() + R"("})"));
  ASSERT_TRUE(space.is_object()) << space;
  EXPECT_GT(space["total"].get<std::uint64_t>(), 0u);
  EXPECT_LE(space["free"].get<std::uint64_t>(), space["total"].get<std::uint64_t>());
  EXPECT_NE(rejection(call("recording_disk_space", R"({"folder":"/no/such/folder"})")), "");
}

TEST_F(DispatcherTest, ClipFolderOpensAndListsFromTheRuntime) {
  fs::path folder = home / "Recordings";
  fs::create_directories(folder);
  std::ofstream(folder / "a.mp4") << "abc";
  const std::string open = Json{{"folder", folder.string()}}.dump();
  EXPECT_EQ(rejection(call("clips_list", "{}")), "no clips folder open");
  EXPECT_EQ(rejection(call("clips_open", R"({"folder":"  "})")), "no recording folder set");
  Json listed = value(call("clips_open", open));
  ASSERT_TRUE(listed.is_array()) << listed;
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["path"], (fs::canonical(folder) / "a.mp4").string());
  EXPECT_EQ(value(call("clips_list", "{}")), listed);
  EXPECT_TRUE(app->handle().asset_scope().resolve(folder / "a.mp4").ok());
}

TEST_F(DispatcherTest, RandomArgumentsNeverCrashAnyCommand) {
  std::mt19937 random(20261215);
  const std::vector<Json> values = {nullptr,
                                    true,
                                    -1,
                                    0,
                                    1.5,
                                    4294967296,
                                    "x",
                                    "overlay-hud",
                                    Json::array(),
                                    Json::array({1, 2, 3, 4}),
                                    Json::object({{"x", 1}}),
                                    Json::array({"a"})};
  const std::vector<std::string> keys = {"name",     "msg",      "map",    "z",     "label",  "interactive",
                                         "rects",    "sourceId", "url",    "width", "config", "seconds",
                                         "folder",   "path",     "offset", "len",   "id",     "paths",
                                         "behavior", "labels",   "token",  "meta",  "json"};
  for (int round = 0; round < 400; ++round) {
    Json args = Json::object();
    for (int i = 0, n = random() % 5; i < n; ++i) args[keys[random() % keys.size()]] = values[random() % values.size()];
    // Keep the test inside its own folder whatever it sends.
    for (const char* key : {"map", "folder", "path"}) {
      if (args.contains(key)) args[key] = "summer";
    }
    for (const char* command : {"map_tiles_level", "map_tiles_size", "set_overlay_hit_regions", "start_bodycam",
                                "start_recording", "save_clip", "clips_read", "clips_export_finish",
                                "set_close_behavior", "recording_disk_space", "configure_overlay_window"}) {
      call(command, args.dump());
    }
  }
}

}  // namespace
}  // namespace corvane
