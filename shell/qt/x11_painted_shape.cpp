#include "x11_painted_shape.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebChannel>
#include <QWidget>
#include <algorithm>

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
  connect(&CompositingWatch::instance(), &CompositingWatch::changed, this, [this](bool active) {
    apply();
    emit wantedChanged(!active);
  });
}

bool PaintedShape::wanted() const { return !CompositingWatch::instance().active(); }

void PaintedShape::paintedBoxes(const QString& json) {
  QJsonArray list = QJsonDocument::fromJson(json.toUtf8()).array();
  std::vector<std::array<int, 4>> boxes;
  for (const auto& item : list) {
    if (static_cast<qsizetype>(boxes.size()) == kMostBoxes) break;
    QJsonArray box = item.toArray();
    if (box.size() != 4) continue;
    std::array<int, 4> b{};
    for (int i = 0; i < 4; ++i) b[i] = std::clamp(box[i].toInt(), i < 2 ? -kLargestCoordinate : 0, kLargestCoordinate);
    if (b[2] > 0 && b[3] > 0) boxes.push_back(b);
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
  if (CompositingWatch::instance().active()) {
    xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_PIXMAP_NONE);
  } else {
    // Until the page has said what it paints, nothing of the window shows.
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(boxes_.size());
    for (const auto& [x, y, w, h] : boxes_) {
      rects.push_back(xcb_rectangle_t{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                      static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h)});
    }
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, window, 0,
                         0, static_cast<std::uint32_t>(rects.size()), rects.data());
  }
  xcb_flush(connection);
}

}  // namespace nimbra
