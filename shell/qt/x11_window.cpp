#include "x11_window.h"

#include "qt_x11_connection.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace nimbra {

namespace {

// The X window, or none before Qt has made one (it does when the window
// first shows).
std::optional<xcb_window_t> x11_window_of(const QWidget& window) {
  if (!window.testAttribute(Qt::WA_WState_Created)) return std::nullopt;
  return static_cast<xcb_window_t>(window.winId());
}

// A span [start, start + length) holds the pixels from ceil(start) to
// ceil(start + length) - 1: its left and top edges are inside, its right and
// bottom edges outside, as the overlay's hit test counts them.
std::optional<std::pair<std::int16_t, std::uint16_t>> pixel_span(double start, double length) {
  if (!std::isfinite(start) || !std::isfinite(length)) return std::nullopt;
  auto pixel = [](double at) { return static_cast<int>(std::clamp(std::ceil(at), -32768.0, 32767.0)); };
  int first = pixel(start);
  int end = pixel(start + length);
  if (end <= first) return std::nullopt;
  return std::pair{static_cast<std::int16_t>(first), static_cast<std::uint16_t>(end - first)};
}

xcb_atom_t intern(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
  xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

class SkipTaskbarAndPager : public QObject {
 public:
  using QObject::QObject;

 protected:
  // The show event comes before Qt maps the window, while the states are
  // still the client's to write.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) add_states(*static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
  }

 private:
  static void add_states(const QWidget& window) {
    xcb_connection_t* connection = qt_x11_connection();
    auto id = x11_window_of(window);
    if (connection == nullptr || !id) return;
    xcb_atom_t state = intern(connection, "_NET_WM_STATE");
    std::vector<xcb_atom_t> states;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, *id, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
      auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      states.assign(values, values + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
    }
    std::free(reply);
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
      xcb_atom_t wanted = intern(connection, name);
      if (std::find(states.begin(), states.end(), wanted) == states.end()) states.push_back(wanted);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, *id, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
    xcb_flush(connection);
  }
};

}  // namespace

void SharedInputRegion::write(xcb_connection_t* connection) const {
  if (place_.window == 0) return;
  if (!screen_rects_) {
    // No input shape: the window's own outline takes clicks.
    xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, place_.window, 0, 0, XCB_PIXMAP_NONE);
  } else {
    std::vector<xcb_rectangle_t> rects;
    for (const Rect& rect : *screen_rects_) {
      auto x = pixel_span(rect.x - place_.x, rect.width);
      auto y = pixel_span(rect.y - place_.y, rect.height);
      if (x && y) rects.push_back(xcb_rectangle_t{x->first, y->first, x->second, y->second});
    }
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, place_.window,
                         0, 0, static_cast<std::uint32_t>(rects.size()), rects.data());
  }
  // A round trip, not only a flush: the two threads write on two connections,
  // whose requests the X server takes in whichever order it reads them. Done
  // before the lock is let go, the shape is the server's before the other
  // thread can write a newer one.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

bool SharedInputRegion::set_from_any_thread(std::optional<std::vector<Rect>> screen_rects) {
  // One connection for each calling thread, for as long as the thread lives:
  // opened once, it costs nothing per call.
  thread_local xcb_connection_t* own = [] {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(connection)) return connection;
    xcb_disconnect(connection);
    return static_cast<xcb_connection_t*>(nullptr);
  }();
  std::lock_guard lock(mutex_);
  screen_rects_ = std::move(screen_rects);
  if (own == nullptr || place_.window == 0) return false;
  write(own);
  return true;
}

InputRegion::InputRegion(QWidget& window) : QObject(&window), window_(&window) { window.installEventFilter(this); }

InputRegion& InputRegion::of(QWidget& window) {
  auto* region = window.findChild<InputRegion*>(QString(), Qt::FindDirectChildrenOnly);
  return region ? *region : *new InputRegion(window);
}

void InputRegion::take_clicks_everywhere() {
  {
    std::lock_guard lock(shared_->mutex_);
    shared_->screen_rects_.reset();
  }
  apply();
}

void InputRegion::take_clicks_in(std::vector<Rect> screen_rects) {
  {
    std::lock_guard lock(shared_->mutex_);
    shared_->screen_rects_ = std::move(screen_rects);
  }
  apply();
}

bool InputRegion::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::WinIdChange:
      apply();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void InputRegion::apply() {
  xcb_connection_t* connection = qt_x11_connection();
  auto id = window_ ? x11_window_of(*window_) : std::nullopt;
  if (connection == nullptr || !id) return;
  double scale = window_->devicePixelRatioF();
  QPoint origin = window_->geometry().topLeft();
  std::lock_guard lock(shared_->mutex_);
  shared_->place_ = SharedInputRegion::Place{*id, origin.x() * scale, origin.y() * scale};
  shared_->write(connection);
}

void keep_out_of_taskbar_and_pager(QWidget& window) { window.installEventFilter(new SkipTaskbarAndPager(&window)); }

}  // namespace nimbra
