#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "commands/dispatcher.h"
#include "config/app_config.h"
#include "fake_backend.h"
#include "recording/recorder_intake.h"
#include "scripted_recorder.h"
#include "session/session_watch.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nimbra::Json;

class RecordingCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(home); }
  void TearDown() override {
    recorder.release();
    stop_recording(state);
    fs::remove_all(home);
  }

  RecordingConfig config(const std::string& mode, const fs::path& folder) {
    RecordingConfig config;
    config.mode = mode;
    config.folder = folder.string();
    return config;
  }
  std::vector<std::uint32_t> clip_requests() {
    std::lock_guard lock(state.mutex);
    std::lock_guard requests(state.session->status->clip_requests_mutex);
    return state.session->status->clip_requests;
  }
  bool has_session() {
    std::lock_guard lock(state.mutex);
    return state.session != nullptr;
  }

  fs::path home = fs::temp_directory_path() / ("corvane-recording-" + std::to_string(::getpid()));
  ScriptedRecorder recorder;
  RecordingState state;
};

TEST_F(RecordingCommandsTest, ASecondStartKeepsTheRunningRecorderAndItsSettings) {
  ASSERT_TRUE(start_recording(state, config("dashcam", home / "first"), recorder.parts()));
  ASSERT_TRUE(recorder.wait_for_starts(1));
  nimbra::Status second = start_recording(state, config("clips", home / "second"), recorder.parts());
  EXPECT_TRUE(second) << second.error();
  stop_recording(state);
  ASSERT_EQ(recorder.configs().size(), 1u);
  EXPECT_EQ(recorder.configs()[0].mode, "dashcam");
  EXPECT_FALSE(fs::exists(home / "second"));
}

TEST_F(RecordingCommandsTest, AfterTheRecorderGaveUpTheNextStartTakesItsOwnSettings) {
  recorder.give_up();
  ASSERT_TRUE(start_recording(state, config("dashcam", home / "a"), recorder.parts()));
  ASSERT_TRUE(wait_until_finished(state));
  EXPECT_TRUE(has_session());

  // A finished session still takes markers, without effect, but no clip request.
  EXPECT_EQ(save_clip(state, std::nullopt).error(), "not recording");
  EXPECT_TRUE(recording_mark(state));

  ASSERT_TRUE(start_recording(state, config("clips", home / "b"), recorder.parts()));
  ASSERT_TRUE(recorder.wait_for_starts(2));
  EXPECT_EQ(recorder.configs()[1].mode, "clips");
}

TEST_F(RecordingCommandsTest, BadFoldersAreRefusedAndNothingStarts) {
  std::ofstream(home / "file") << "in the way";
  const struct {
    std::string folder;
    std::string error;
  } cases[] = {
      {"", "no recording folder set"},
      {" \t\n ", "no recording folder set"},
      {(home / "file").string(), "create folder: Not a directory"},
      {(home / "file" / "below").string(), "create folder: Not a directory"},
  };
  for (const auto& c : cases) {
    nimbra::Status started = start_recording(state, config("dashcam", c.folder), recorder.parts());
    EXPECT_EQ(started ? "" : started.error(), c.error) << c.folder;
    EXPECT_FALSE(has_session()) << c.folder;
  }
  EXPECT_TRUE(recorder.configs().empty());
}

TEST_F(RecordingCommandsTest, AFolderWithSurroundingBlanksIsCreatedAsGiven) {
  fs::path folder = home / " padded ";
  ASSERT_TRUE(start_recording(state, config("dashcam", folder), recorder.parts()));
  EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(RecordingCommandsTest, AFailedRecorderThreadLeavesNothingAFailedWatchdogIsIgnored) {
  RecorderParts parts = recorder.parts();
  std::vector<std::string> asked;
  auto failing = [&](const std::string& refused) {
    return [&asked, refused](const std::string& name, std::function<void()> body) -> nimbra::Expected<std::thread> {
      asked.push_back(name);
      if (name == refused) return nimbra::make_error("Resource temporarily unavailable");
      return start_named_thread(name, std::move(body));
    };
  };
  parts.start_thread = failing("bodycam-recorder");
  EXPECT_EQ(start_recording(state, config("dashcam", home), parts).error(),
            "spawn recorder: Resource temporarily unavailable");
  EXPECT_FALSE(has_session());
  EXPECT_EQ(asked, std::vector<std::string>{"bodycam-recorder"});

  parts.start_thread = failing("bodycam-recorder-watchdog");
  EXPECT_TRUE(start_recording(state, config("dashcam", home), parts));
  EXPECT_TRUE(recorder_active(state));
  EXPECT_TRUE(save_clip(state, 3));
  stop_recording(state);
  EXPECT_EQ(recorder.events(), std::vector<std::string>{"recording-file"});
}

TEST_F(RecordingCommandsTest, ClipRequestsWithoutALengthAskForTheConfiguredOne) {
  EXPECT_EQ(save_clip(state, std::nullopt).error(), "not recording");
  ASSERT_TRUE(start_recording(state, config("dashcam", home), recorder.parts()));
  EXPECT_TRUE(save_clip(state, std::nullopt));
  EXPECT_TRUE(save_clip(state, 0));
  EXPECT_TRUE(save_clip(state, 12));
  EXPECT_EQ(clip_requests(), (std::vector<std::uint32_t>{0, 0, 12}));
}

TEST_F(RecordingCommandsTest, MarkersTakeTheRecordingClock) {
  EXPECT_EQ(recording_mark(state).error(), "not recording");
  ASSERT_TRUE(start_recording(state, config("dashcam", home), recorder.parts()));
  recorder.now_ms = 1'005'000;
  EXPECT_TRUE(recording_mark(state));
  std::lock_guard lock(state.mutex);
  std::lock_guard markers(state.session->markers->mutex);
  EXPECT_EQ(state.session->markers->markers,
            std::vector<SteadyClock::time_point>{SteadyClock::time_point(1'005'000ms)});
}

TEST_F(RecordingCommandsTest, StopAnswersAfterTheLastEventAndItsStopWaitsForAFreeSlot) {
  stop_recording(state);
  recorder.hold();
  ASSERT_TRUE(start_recording(state, config("dashcam", home), recorder.parts()));
  std::vector<std::uint8_t> picture(4 * 2 * 4);
  for (int i = 0; i < 45; ++i) recorder_push_frame(state, picture, 4, 2);
  std::thread stopping([this] { stop_recording(state); });
  auto deadline = std::chrono::steady_clock::now() + 30s;
  while (has_session() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_TRUE(recorder.events().empty());
  recorder.release();
  stopping.join();
  // Returned only once the loop had sent its last event.
  EXPECT_EQ(recorder.events(), std::vector<std::string>{"recording-file"});
  auto received = recorder.received();
  ASSERT_EQ(received.size(), 46u);
  EXPECT_TRUE(std::holds_alternative<RecorderStop>(received.back()));
}

TEST_F(RecordingCommandsTest, DiskSpaceIsWhatTheSystemCounts) {
  struct statvfs info;
  ASSERT_EQ(::statvfs(home.c_str(), &info), 0);
  auto space = recording_disk_space(home);
  ASSERT_TRUE(space.ok()) << space.error();
  EXPECT_EQ(space->total, std::uint64_t{info.f_frsize} * info.f_blocks);
  EXPECT_LE(space->free, space->total);
  EXPECT_EQ(recording_disk_space(home / "missing").error(), "No such file or directory");
}

// The program's own commands through its dispatcher, and the heartbeat's view.
class RecordingDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    backend = std::make_shared<nimbra::FakeBackend>();
    auto built = nimbra::Builder()
                     .manage(std::make_shared<RecordingState>())
                     .invoke_handler(invoke_handler)
                     .build(generated_context(), backend);
    ASSERT_TRUE(built.ok()) << built.error();
    app.emplace(std::move(built.value()));
  }
  void TearDown() override {
    call("stop_recording", Json::object());
    app.reset();
    fs::remove_all(home);
  }

  nimbra::Answer call(const std::string& command, const Json& args) {
    auto answer = backend->invoke_json("main", command, args);
    auto deadline = std::chrono::steady_clock::now() + 30s;
    while (answer.wait_for(1ms) != std::future_status::ready && std::chrono::steady_clock::now() < deadline) {
      backend->pump();
    }
    return answer.get();
  }
  static std::string rejection(const nimbra::Answer& answer) {
    auto* rejected = std::get_if<nimbra::Rejection>(&answer);
    return rejected ? rejected->message : "";
  }

  Json config() const {
    return {{"mode", "dashcam"},
            {"folder", (home / "rec").string()},
            {"targetHeight", 720},
            {"clipSeconds", 30},
            {"splitMinutes", 5},
            {"diskCapMb", 0},
            {"bitrateKbps", 0},
            {"includeMic", false},
            {"includeDesktopAudio", false}};
  }

  fs::path home = fs::temp_directory_path() / ("corvane-recording-dispatch-" + std::to_string(::getpid()));
  std::shared_ptr<nimbra::FakeBackend> backend;
  std::optional<nimbra::App> app;
};

TEST_F(RecordingDispatchTest, TheCommandsStartMarkAndStopARecording) {
  EXPECT_EQ(rejection(call("recording_mark", Json::object())), "not recording");
  EXPECT_EQ(std::get<Json>(call("start_recording", {{"config", config()}})), nullptr);
  EXPECT_TRUE(fs::is_directory(home / "rec"));
  auto heartbeat = real_watch_environment(app->handle());
  EXPECT_TRUE(heartbeat.recording());
  EXPECT_EQ(std::get<Json>(call("recording_mark", Json::object())), nullptr);
  EXPECT_EQ(std::get<Json>(call("save_clip", {{"seconds", 0}})), nullptr);
  EXPECT_EQ(std::get<Json>(call("stop_recording", Json::object())), nullptr);
  EXPECT_FALSE(heartbeat.recording());
  EXPECT_EQ(rejection(call("save_clip", Json::object())), "not recording");
}

TEST_F(RecordingDispatchTest, ABadConfigIsRefusedByItsDecoderAndStartsNothing) {
  Json missing = config();
  missing.erase("includeMic");
  Json negative = config();
  negative["clipSeconds"] = -1;
  Json fractional = config();
  fractional["targetHeight"] = 1.5;
  Json wrong = config();
  wrong["folder"] = 7;
  for (const Json& bad : {missing, negative, fractional, wrong}) {
    std::string error = rejection(call("start_recording", {{"config", bad}}));
    EXPECT_FALSE(error.empty()) << bad;
    EXPECT_EQ(rejection(call("recording_mark", Json::object())), "not recording") << bad;
  }
  EXPECT_NE(rejection(call("start_recording", {{"config", missing}})).find("includeMic"), std::string::npos);
  EXPECT_NE(rejection(call("start_recording", {{"config", wrong}})).find("folder"), std::string::npos);
  EXPECT_FALSE(fs::exists(home / "rec"));
}

TEST_F(RecordingDispatchTest, DiskSpaceAnswersFreeAndTotal) {
  struct statvfs info;
  ASSERT_EQ(::statvfs(home.c_str(), &info), 0);
  Json space = std::get<Json>(call("recording_disk_space", {{"folder", home.string()}}));
  EXPECT_EQ(space["total"], std::uint64_t{info.f_frsize} * info.f_blocks);
  EXPECT_LE(space["free"].get<std::uint64_t>(), space["total"].get<std::uint64_t>());
  EXPECT_EQ(rejection(call("recording_disk_space", {{"folder", (home / "missing").string()}})),
            "No such file or directory");
}

// The heartbeat says "recording" only while the loop runs, not for a session
// whose loop has given up.
TEST_F(RecordingCommandsTest, TheHeartbeatCountsOnlyARunningRecorder) {
  auto backend = std::make_shared<nimbra::FakeBackend>();
  auto shared = std::make_shared<RecordingState>();
  nimbra::App app = nimbra::Builder().manage(shared).build(generated_context(), backend).value();
  auto heartbeat = real_watch_environment(app.handle());
  EXPECT_FALSE(heartbeat.recording());
  recorder.give_up();
  recorder.hold();
  ASSERT_TRUE(start_recording(*shared, config("dashcam", home), recorder.parts()));
  EXPECT_TRUE(heartbeat.recording());
  recorder.release();
  ASSERT_TRUE(wait_until_finished(*shared));
  EXPECT_FALSE(heartbeat.recording());
  stop_recording(*shared);
}

}  // namespace
}  // namespace corvane
