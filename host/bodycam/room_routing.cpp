#include "bodycam/room_client.h"
#include "bodycam/room_recording.h"

namespace corvane {

namespace {

constexpr std::string_view kMemoryScheme = "memory:";

class ProgramRoomClient : public RoomClient {
 public:
  nimbra::Expected<std::shared_ptr<Room>> connect(const std::string& url, const std::string& token) override {
    if (url.starts_with(kMemoryScheme)) return recording_.connect(url, token);
    return unavailable_room_client().connect(url, token);
  }

 private:
  RecordingRoomClient recording_{room_recording_folder()};
};

}  // namespace

RoomClient& program_room_client() {
  static ProgramRoomClient client;
  return client;
}

}  // namespace corvane
