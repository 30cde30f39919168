#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "bodycam/livekit_library.h"
#include "bodycam/room_client.h"

namespace corvane {

// How long the room client waits for the SDK: a connect (its own timeout
// and retries included), a publish, and each step of a close.
inline constexpr std::chrono::milliseconds kLiveKitConnectTimeout{5000};
inline constexpr std::uint32_t kLiveKitJoinRetries = 1;
inline constexpr std::chrono::milliseconds kLiveKitConnectWait =
    kLiveKitConnectTimeout * (kLiveKitJoinRetries + 1) + std::chrono::milliseconds(5000);
inline constexpr std::chrono::milliseconds kLiveKitPublishWait{15000};
inline constexpr std::chrono::milliseconds kLiveKitCloseWait{5000};

// A picture source of the SDK. Frames reach it only while its track is
// published; before that, and after, they are dropped.
class LiveKitVideoSource : public VideoSource {
 public:
  // The SDK's source of this size; a source that failed to be made keeps
  // its error for the publish.
  static std::shared_ptr<LiveKitVideoSource> make(std::shared_ptr<LiveKitLibrary> library, std::uint32_t width,
                                                  std::uint32_t height, bool screen_content);
  ~LiveKitVideoSource() override;

  void capture_frame(I420Frame frame) override;

  std::uint64_t handle() const { return handle_; }
  const std::string& error() const { return error_; }
  void set_sending(bool sending) { sending_ = sending; }

 private:
  LiveKitVideoSource(std::shared_ptr<LiveKitLibrary> library, std::uint64_t handle, std::string error);

  const std::shared_ptr<LiveKitLibrary> library_;
  const std::uint64_t handle_;
  const std::string error_;
  std::atomic<bool> sending_{false};
  std::atomic<bool> failure_logged_{false};
};

// The rooms of one client by the SDK's room handle, for its room events.
class LiveKitRoom;
struct LiveKitRooms {
  std::mutex mutex;
  std::map<std::uint64_t, std::weak_ptr<LiveKitRoom>> by_handle;
};

// A room of a LiveKit service, through the SDK's C interface. The SDK is
// loaded on the first connect; when it cannot be, every connect says why.
class LiveKitRoomClient : public RoomClient {
 public:
  LiveKitRoomClient(std::filesystem::path library, std::string version)
      : library_path_(std::move(library)), version_(std::move(version)) {}

  nimbra::Expected<std::shared_ptr<Room>> connect(const std::string& url, const std::string& token) override;

  // The SDK, loaded now if it is not yet.
  nimbra::Expected<std::shared_ptr<LiveKitLibrary>> library();
  // Lets the SDK go (it is disposed of once no room or source holds it); a
  // later connect loads it again.
  void release_library();

 private:
  const std::filesystem::path library_path_;
  const std::string version_;
  std::mutex mutex_;
  std::shared_ptr<LiveKitLibrary> library_;
  std::shared_ptr<LiveKitRooms> rooms_ = std::make_shared<LiveKitRooms>();
};

// What a room event of the SDK tells the session: a disconnect with its
// reason, or another event by its name ("reconnecting", "reconnected", ...);
// nothing for the end of the room's events.
std::optional<RoomEvent> room_event_from(const livekit::proto::RoomEvent& event);

// Whether a room url and token can be given to the SDK; the error says what
// is wrong with them.
nimbra::Status check_room_address(const std::string& url, const std::string& token);

}  // namespace corvane
