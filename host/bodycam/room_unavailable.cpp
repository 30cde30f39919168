#include "bodycam/room_client.h"

namespace corvane {

namespace {

class UnavailableRoomClient : public RoomClient {
 public:
  nimbra::Expected<std::shared_ptr<Room>> connect(const std::string&, const std::string&) override {
    return nimbra::make_error("LiveKit publishing is not available in this build");
  }
};

}  // namespace

RoomClient& unavailable_room_client() {
  static UnavailableRoomClient client;
  return client;
}

}  // namespace corvane
