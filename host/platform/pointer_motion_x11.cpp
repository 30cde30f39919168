#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <thread>

#include "platform/pointer_motion.h"
#include "platform/xinput2_connection.h"

namespace corvane {

namespace {

class X11PointerMotion : public PointerMotion {
 public:
  ~X11PointerMotion() override { disconnect(); }

  void wait(std::chrono::milliseconds timeout) override {
    if (!connected()) {
      std::this_thread::sleep_for(timeout);
      return;
    }
    // Only raw motion is selected: anything queued means the pointer moved.
    if (!drain()) {
      pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
      ::poll(&readable, 1, static_cast<int>(timeout.count()));
      drain();
    }
  }

 private:
  bool connected() {
    if (connection_ != nullptr && xcb_connection_has_error(connection_)) disconnect();
    if (connection_ != nullptr) return true;
    auto connection = connect_xi2();
    if (!connection) return false;
    connection_ = *connection;
    if (!select_raw_events(connection_, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION)) disconnect();
    return connection_ != nullptr;
  }

  // Takes every event already here; answers whether there was one.
  bool drain() {
    bool any = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      any = true;
      std::free(event);
    }
    return any;
  }

  void disconnect() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
    connection_ = nullptr;
  }

  xcb_connection_t* connection_ = nullptr;
};

}  // namespace

std::unique_ptr<PointerMotion> make_x11_pointer_motion() { return std::make_unique<X11PointerMotion>(); }

}  // namespace corvane
