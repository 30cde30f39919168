#pragma once

#include <nimbra/result.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "livekit_ffi.pb.h"

namespace corvane {

// The LiveKit SDK's C interface, loaded from its shared object: requests
// and their answers as protobuf messages, and the events the SDK sends from
// its own threads, which arrive here on our thread "livekit-events". One
// per process at a time: the SDK keeps one callback for the process.
class LiveKitLibrary {
 public:
  using EventListener = std::function<void(const livekit::proto::FfiEvent&)>;

  // Loads the shared object at `path`, checks that it is the version this
  // build was made for (the package.json beside it) and initializes the
  // SDK. The error names the file that is missing or wrong.
  static nimbra::Expected<std::shared_ptr<LiveKitLibrary>> load(const std::filesystem::path& path,
                                                                const std::string& version);
  // Disposes of the SDK (it leaves every room) and ends the event thread.
  ~LiveKitLibrary();
  LiveKitLibrary(const LiveKitLibrary&) = delete;
  LiveKitLibrary& operator=(const LiveKitLibrary&) = delete;

  // One request and its answer; the error when the SDK does not answer
  // with a message.
  nimbra::Expected<livekit::proto::FfiResponse> request(const livekit::proto::FfiRequest& request);
  // Gives an owned handle back to the SDK; 0 is no handle.
  void drop_handle(std::uint64_t handle);
  // A new id for an asynchronous request, whose callback event carries it;
  // its callback is kept for `wait_for_callback` from now on.
  std::uint64_t begin_async();
  // Waits, up to `timeout`, for the callback event of an asynchronous
  // request; afterwards its callback is no longer kept, and the handles a
  // late one brings are given back.
  std::optional<livekit::proto::FfiEvent> wait_for_callback(std::uint64_t async_id, std::chrono::milliseconds timeout);

  // Events that are not callbacks (room events) go to the listener, on the
  // event thread; the listener must not wait for a callback.
  void set_event_listener(EventListener listener);

 private:
  struct Functions;
  LiveKitLibrary(void* handle, std::unique_ptr<Functions> functions);
  static void receive(const std::uint8_t* data, std::size_t length);
  void run_events();
  void dispatch(livekit::proto::FfiEvent event);

  void* handle_;
  std::unique_ptr<Functions> functions_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<std::uint8_t>> incoming_;
  bool stopping_ = false;
  // The requests waited for, with their callback once it came.
  std::map<std::uint64_t, std::optional<livekit::proto::FfiEvent>> callbacks_;
  EventListener listener_;
  std::uint64_t async_ids_ = 0;
  std::thread events_;
};

// The async id of a callback event; nothing for other events.
std::optional<std::uint64_t> callback_async_id(const livekit::proto::FfiEvent& event);

// The owned handles inside a message, at any depth.
std::vector<std::uint64_t> owned_handles(const google::protobuf::Message& message);

}  // namespace corvane
