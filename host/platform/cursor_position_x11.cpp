#include <optional>

#include "platform/cursor_position.h"
#include "platform/xcb_requests.h"

namespace corvane {

namespace {

class X11CursorSource : public CursorSource {
 public:
  nimbra::Expected<nimbra::CursorPosition> read() override {
    if (!display_ || xcb_connection_has_error(display_->get())) {
      display_.reset();
      auto connected = connect_xcb();
      if (!connected) return nimbra::make_error(connected.error());
      display_ = std::move(*connected);
    }
    xcb_connection_t* connection = display_->get();
    auto pointer = reply_of(xcb_query_pointer_reply, connection, xcb_query_pointer(connection, display_->root()));
    if (!pointer) return nimbra::make_error("cannot read the pointer");
    // On another screen of the display the position is not on ours.
    if (!pointer->same_screen) return nimbra::make_error("the pointer is on another screen");
    return nimbra::CursorPosition{static_cast<double>(pointer->root_x), static_cast<double>(pointer->root_y)};
  }

 private:
  std::optional<XcbDisplay> display_;
};

}  // namespace

std::unique_ptr<CursorSource> make_x11_cursor_source() { return std::make_unique<X11CursorSource>(); }

}  // namespace corvane
