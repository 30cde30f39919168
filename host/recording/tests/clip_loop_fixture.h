#pragma once

// A clips-mode recording driven a pass at a time on a fake clock, for the
// tests of the clip buffer and of the clips saved from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "recording/recorder_loop.h"
#include "recording/tests/fake_recording_writer.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nimbra::Json;

fs::path test_folder(const std::string& name) {
  return fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
}

// A clips-mode recording driven a pass at a time on a fake clock, with real
// segment files, a join that notes its jobs, and threads run in place.
class ClipLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(user_folder);
    writers.make_files = true;
    parts.open_writer = writers.opener();
    parts.clip_folder = clip_folder;
    parts.index_segment = fake_segment_index;
    parts.join_clip = [this](const ClipJoinJob& job) { jobs.push_back(job); };
    parts.start_thread = [this](const std::string& name, std::function<void()> body) -> nimbra::Expected<std::thread> {
      thread_names.push_back(name);
      if (thread_error) return nimbra::make_error(*thread_error);
      body();
      return std::thread([] {});
    };
    status = std::make_unique<RecorderStatus>(fake_environment(clock, lines));
  }
  void TearDown() override {
    run.reset();
    fs::remove_all(folder);
  }

  void start(std::uint32_t clip_seconds, std::uint32_t buffer_seconds) {
    RecordingConfig config;
    config.mode = "clips";
    config.clip_seconds = clip_seconds;
    config.buffer_seconds = buffer_seconds;
    run = std::make_unique<RecorderRun>(config, user_folder, markers, *status, sink, parts);
  }
  void frame() { run->pass({RecorderFrame{std::vector<std::uint8_t>(64 * 36 * 4), 64, 36, std::nullopt}, false}); }
  // `count` frames 2 s apart: the first opens a segment, each later one
  // finishes one and opens the next.
  void frames_every_two_seconds(int count) {
    for (int i = 0; i < count; ++i) {
      if (i > 0) clock += 2s;
      frame();
    }
  }
  void request(std::vector<std::uint32_t> seconds) {
    {
      std::lock_guard lock(status->clip_requests_mutex);
      status->clip_requests = std::move(seconds);
    }
    run->pass({std::nullopt, false});
  }
  void mark_at(SteadyClock::duration since_start) {
    std::lock_guard lock(markers.mutex);
    markers.markers.push_back(kStart + since_start);
  }
  std::size_t segments_on_disk() const {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(clip_folder)) {
      count += entry.path().filename().string().starts_with("bodycam-fake-");
    }
    return count;
  }
  std::vector<std::string> failed_clip_errors() const {
    std::vector<std::string> errors;
    for (const auto& [name, payload] : events) {
      if (name == kRecordingFileEvent && payload.value("ok", true) == false) errors.push_back(payload["error"]);
    }
    return errors;
  }

  static constexpr SteadyClock::time_point kStart{10h};
  SteadyClock::time_point clock = kStart;
  fs::path folder = test_folder("corvane-clip-buffer");
  fs::path user_folder = folder / "user";
  fs::path clip_folder = folder / "cache" / "tolvo-bodycam-clips";
  FakeWriters writers;
  RecorderLoopParts parts;
  std::vector<LogLine> lines;
  std::unique_ptr<RecorderStatus> status;
  MarkerList markers;
  std::vector<std::pair<std::string, Json>> events;
  RecorderEventSink sink = [this](const std::string& name, const Json& payload) { events.emplace_back(name, payload); };
  std::vector<ClipJoinJob> jobs;
  std::vector<std::string> thread_names;
  std::optional<std::string> thread_error;
  std::unique_ptr<RecorderRun> run;
};

}  // namespace
}  // namespace corvane
