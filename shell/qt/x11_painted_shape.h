#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <vector>

class QWebChannel;
class QWidget;

namespace nimbra {

// The shape of a translucent window on a screen without a compositing
// manager. There the X server draws the window's pixels as they are, so what
// its page leaves transparent shows black over everything below; the
// window's bounding shape is then cut to the boxes its page paints
// (shell/page/painted_boxes.js sends them), and the rest of the screen shows
// through. Where a compositing manager runs (an owner of "_NET_WM_CM_Sn" for
// the screen) the window keeps its whole outline and is blended as usual.
// A manager that starts or stops while the window shows is followed. Where
// the window takes clicks (its input shape, unless that is the whole window)
// stays part of it, so that the X server, which gives a window clicks only
// inside both shapes, still gives it those.
class PaintedShape : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT
  // Whether the page should send its boxes: only while no compositing manager runs.
  Q_PROPERTY(bool wanted READ wanted NOTIFY wantedChanged)

 public:
  // Shapes the window, whose page reaches this object on its channel as "nimbraShape".
  static void attach(QWidget& window, QWebChannel& channel);

  bool wanted() const;
  // A JSON list of [x, y, width, height] in the window's physical pixels.
  Q_INVOKABLE void paintedBoxes(const QString& json);

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 signals:
  void wantedChanged(bool wanted);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit PaintedShape(QWidget& window);
  void apply();

  ~PaintedShape() override;
  void read_input_shape();

  QPointer<QWidget> window_;
  std::vector<std::array<int, 4>> boxes_;
  // The window's input shape in its own pixels; none while it is the whole window.
  std::vector<std::array<int, 4>> takes_clicks_;
  // The first event number of XShape on Qt's connection, or -1 without it.
  int shape_event_base_ = -1;
  std::uint32_t selected_window_ = 0;
};

}  // namespace nimbra
