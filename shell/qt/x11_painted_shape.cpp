#include "x11_painted_shape.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWebChannel>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "nimbra/json.h"
#include "qt_x11_connection.h"
#include "x11_compositing.h"

namespace nimbra {

namespace {

// Boxes past these are cut: a shape holds 16-bit coordinates, and no page paints more boxes than this that
// matter one by one.
constexpr int kLargestCoordinate = 32767;
constexpr qsizetype kMostBoxes = 4096;

}  // namespace

void PaintedShape::attach(QWidget& window, QWebChannel& channel) {
  channel.registerObject("nimbraShape", new PaintedShape(window));
}

PaintedShape::PaintedShape(QWidget& window) : QObject(&window), window_(&window) {
  window.installEventFilter(this);
  if (xcb_connection_t* connection = qt_x11_connection()) {
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    if (shape != nullptr && shape->present) {
      shape_event_base_ = shape->first_event;
      QCoreApplication::instance()->installNativeEventFilter(this);
    }
  }
  connect(&CompositingWatch::instance(), &CompositingWatch::changed, this, [this](bool active) {
    apply();
    emit wantedChanged(!active);
  });
}

PaintedShape::~PaintedShape() {
  if (shape_event_base_ >= 0 && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool PaintedShape::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (shape_event_base_ < 0 || type != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != shape_event_base_ + XCB_SHAPE_NOTIFY) return false;
  auto* notify = reinterpret_cast<xcb_shape_notify_event_t*>(event);
  if (notify->affected_window != selected_window_ || notify->shape_kind != XCB_SHAPE_SK_INPUT) return false;
  read_input_shape();
  apply();
  return false;
}

void PaintedShape::read_input_shape() {
  xcb_connection_t* connection = qt_x11_connection();
  takes_clicks_.clear();
  if (connection == nullptr || selected_window_ == 0) return;
  auto* reply = xcb_shape_get_rectangles_reply(
      connection, xcb_shape_get_rectangles(connection, selected_window_, XCB_SHAPE_SK_INPUT), nullptr);
  if (reply == nullptr) return;
  const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(reply);
  int count = xcb_shape_get_rectangles_rectangles_length(reply);
  QSize size = window_ ? window_->size() * window_->devicePixelRatioF() : QSize();
  // The whole window taking clicks is no part to keep: it would show all of it.
  bool whole = count == 1 && rects[0].x <= 0 && rects[0].y <= 0 && rects[0].x + rects[0].width >= size.width() &&
               rects[0].y + rects[0].height >= size.height();
  if (!whole) {
    for (int i = 0; i < count; ++i) takes_clicks_.push_back({rects[i].x, rects[i].y, rects[i].width, rects[i].height});
  }
  std::free(reply);
}

bool PaintedShape::wanted() const { return !CompositingWatch::instance().active(); }

void PaintedShape::paintedBoxes(const QString& json) {
  // The page's list of [x, y, width, height]; anything else in it is passed over.
  auto list = read_json(json.toStdString());
  if (!list || !list->is_array()) return;
  std::vector<std::array<int, 4>> boxes;
  for (const Json& item : *list) {
    if (static_cast<qsizetype>(boxes.size()) == kMostBoxes) break;
    if (!item.is_array() || item.size() != 4) continue;
    std::array<int, 4> b{};
    bool numbers = true;
    for (int i = 0; i < 4; ++i) {
      numbers = numbers && item[i].is_number();
      double value = numbers ? item[i].get<double>() : 0;
      double low = i < 2 ? -kLargestCoordinate : 0;
      b[i] = static_cast<int>(std::clamp(std::isfinite(value) ? value : 0.0, low, double(kLargestCoordinate)));
    }
    if (numbers && b[2] > 0 && b[3] > 0) boxes.push_back(b);
  }
  boxes_ = std::move(boxes);
  apply();
}

bool PaintedShape::eventFilter(QObject* watched, QEvent* event) {
  // A new native window starts with its whole outline.
  if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange) apply();
  return QObject::eventFilter(watched, event);
}

void PaintedShape::apply() {
  xcb_connection_t* connection = qt_x11_connection();
  if (connection == nullptr || !window_ || !window_->testAttribute(Qt::WA_WState_Created)) return;
  auto window = static_cast<xcb_window_t>(window_->winId());
  if (window != selected_window_) {
    // Shape news of this window, for its input shape.
    xcb_shape_select_input(connection, window, 1);
    selected_window_ = window;
    read_input_shape();
  }
  if (CompositingWatch::instance().active()) {
    xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_PIXMAP_NONE);
  } else {
    // Until the page has said what it paints, nothing of the window shows.
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(boxes_.size() + takes_clicks_.size());
    for (const auto* list : {&boxes_, &takes_clicks_}) {
      for (const auto& [x, y, w, h] : *list) {
        rects.push_back(xcb_rectangle_t{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                        static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h)});
      }
    }
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, window, 0,
                         0, static_cast<std::uint32_t>(rects.size()), rects.data());
  }
  xcb_flush(connection);
}

}  // namespace nimbra
