#include "bodycam/livekit_room_client.h"
#include "bodycam/room_client.h"
#include "bodycam/room_recording.h"
#include "livekit_pin.h"

namespace corvane {

namespace {

constexpr std::string_view kMemoryScheme = "memory:";

class ProgramRoomClient : public RoomClient {
 public:
  nimbra::Expected<std::shared_ptr<Room>> connect(const std::string& url, const std::string& token) override {
    if (url.starts_with(kMemoryScheme)) return recording_.connect(url, token);
    return livekit_.connect(url, token);
  }

  void release_sdk() { livekit_.release_library(); }

 private:
  RecordingRoomClient recording_{room_recording_folder()};
  LiveKitRoomClient livekit_{kLiveKitLibraryPath, kLiveKitVersion};
};

ProgramRoomClient& program_client() {
  static ProgramRoomClient client;
  return client;
}

}  // namespace

RoomClient& program_room_client() { return program_client(); }

void release_program_room_sdk() { program_client().release_sdk(); }

}  // namespace corvane
