#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bodycam/bodycam_frame_handler.h"
#include "bodycam/bodycam_session.h"
#include "bodycam/room_fake.h"
#include "bodycam/source_visibility.h"
#include "commands/dispatcher.h"
#include "fake_backend.h"
#include "recording/recording_state.h"
#include "screencap/capture_fake.h"

namespace corvane {

// Delayed runs that wait for the test: each runs, on the test's thread, when
// the test fires it.
class FakeDelays {
 public:
  DelayedRun run_after() {
    return [this](nimbra::TaskRuntime&, std::chrono::milliseconds delay, std::function<void()> then) {
      std::lock_guard lock(mutex_);
      delays_.push_back(delay);
      pending_.push_back(std::move(then));
    };
  }
  std::vector<std::chrono::milliseconds> delays() {
    std::lock_guard lock(mutex_);
    return delays_;
  }
  // Runs the index-th delayed function (in the order they were asked for).
  void fire(std::size_t index) {
    std::function<void()> then;
    {
      std::lock_guard lock(mutex_);
      ASSERT_LT(index, pending_.size());
      then = std::exchange(pending_[index], nullptr);
    }
    ASSERT_TRUE(then) << "fired twice";
    then();
  }

 private:
  std::mutex mutex_;
  std::vector<std::chrono::milliseconds> delays_;
  std::vector<std::function<void()>> pending_;
};

// The bodycam's frame handlers on a clock that moves only when the test
// moves it, keeping what they were built from.
class RecordedHandlers {
 public:
  FrameHandlerFactory factory() {
    return [this, handlers = bodycam_frame_handlers([this] { return now(); })](
               FrameHandlerContext context) -> screencap::StreamCallback {
      {
        std::lock_guard lock(mutex_);
        contexts_.push_back(context);
      }
      if (!reshape) return handlers(std::move(context));
      return [reshape = reshape, handler = handlers(std::move(context))](screencap::StreamEvent event) {
        reshape(event);
        handler(std::move(event));
      };
    };
  }
  std::vector<FrameHandlerContext> contexts() {
    std::lock_guard lock(mutex_);
    return contexts_;
  }
  std::chrono::steady_clock::time_point now() const {
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(now_ns.load()));
  }
  void advance(std::chrono::nanoseconds step) { now_ns += step.count(); }

  // Set before a start: changes each event before the session's handler
  // sees it, as a capture of another kind would deliver it.
  std::function<void(screencap::StreamEvent&)> reshape;

 private:
  std::atomic<std::int64_t> now_ns{1'000'000'000'000};
  std::mutex mutex_;
  std::vector<FrameHandlerContext> contexts_;
};

// A system on which the user refuses capture.
class DeniedCapabilities : public screencap::CaptureCapabilities {
 public:
  screencap::CapabilityCheck check(screencap::Capability) override { return screencap::CapabilityCheck::Denied; }
  screencap::AccessAnswer request_access() override { return screencap::AccessAnswer::Denied; }
};

// An application on the fake shell whose bodycam runs on the given capture
// backend, the fake room client (or the one given) and fake delays, beside a
// recorder state.
class BodycamApp {
 public:
  BodycamApp(std::function<nimbra::Expected<screencap::CaptureBackend*>()> capture_backend,
             screencap::CaptureCapabilities& capabilities, RoomClient* room_client = nullptr)
      : state(std::make_shared<BodycamState>(std::make_shared<const BodycamServices>(
            BodycamServices{std::move(capture_backend), colour, capabilities, room_client ? *room_client : rooms,
                            handlers.factory(), delays.run_after()}))) {
    nimbra::Builder builder;
    builder.manage(state).manage(recording).invoke_handler(invoke_handler);
    app.emplace(std::move(builder.build(nimbra::one_window_context("com.example.bodycam"), backend).value()));
  }
  ~BodycamApp() {
    // A running session holds the application through its frame handler.
    teardown_session(*state);
  }

  nimbra::Answer call(const std::string& command, const nimbra::Json& args) {
    return backend->wait(backend->invoke_json("main", command, args));
  }
  static nimbra::Json start_args(const std::string& source, nimbra::Json url = nullptr, nimbra::Json token = nullptr,
                                 std::uint32_t width = 1280, std::uint32_t height = 720, std::uint32_t fps = 30) {
    return {{"sourceId", source}, {"url", url}, {"token", token},       {"width", width},
            {"height", height},   {"fps", fps}, {"maxBitrate", 2500000}};
  }
  static std::string rejection(const nimbra::Answer& answer) {
    auto* rejected = std::get_if<nimbra::Rejection>(&answer);
    return rejected ? rejected->message : "(resolved)";
  }
  // The "bodycam-native-state" payloads the main page received.
  std::vector<nimbra::Json> states() const {
    std::vector<nimbra::Json> payloads;
    for (const auto& event : backend->events_of("main")) {
      if (event.name == kBodycamStateEvent) payloads.push_back(event.payload);
    }
    return payloads;
  }
  // The "bodycam-source-hidden" payloads' values the main page received.
  std::vector<bool> hidden_notices() const {
    std::vector<bool> notices;
    for (const auto& event : backend->events_of("main")) {
      if (event.name == kBodycamSourceHiddenEvent) notices.push_back(event.payload.at("hidden").get<bool>());
    }
    return notices;
  }
  bool wait_for_hidden_notices(std::size_t count) const {
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < deadline; std::this_thread::yield()) {
      if (hidden_notices().size() >= count) return true;
    }
    return false;
  }
  // Waits, within a bound, until the page has received `count` states.
  bool wait_for_states(std::size_t count) const {
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < deadline; std::this_thread::yield()) {
      if (states().size() >= count) return true;
    }
    return false;
  }
  std::optional<std::uint64_t> current_session() const {
    std::lock_guard lock(state->mutex);
    if (!state->session) return std::nullopt;
    return state->session->id;
  }

  screencap::FakeDisplayColour colour;
  FakeRoomClient rooms;
  RecordedHandlers handlers;
  FakeDelays delays;
  std::shared_ptr<BodycamState> state;
  std::shared_ptr<RecordingState> recording = std::make_shared<RecordingState>();
  std::shared_ptr<nimbra::FakeBackend> backend = std::make_shared<nimbra::FakeBackend>();
  std::optional<nimbra::App> app;
};

inline nimbra::Json sharing_state(bool sharing, nimbra::Json error = nullptr) {
  return {{"sharing", sharing}, {"error", error}};
}

}  // namespace corvane
