#pragma once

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
// A manager that starts or stops while the window shows is followed.
class PaintedShape : public QObject {
  Q_OBJECT
  // Whether the page should send its boxes: only while no compositing manager runs.
  Q_PROPERTY(bool wanted READ wanted NOTIFY wantedChanged)

 public:
  // Shapes the window, whose page reaches this object on its channel as "nimbraShape".
  static void attach(QWidget& window, QWebChannel& channel);

  bool wanted() const;
  // A JSON list of [x, y, width, height] in the window's physical pixels.
  Q_INVOKABLE void paintedBoxes(const QString& json);

 signals:
  void wantedChanged(bool wanted);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit PaintedShape(QWidget& window);
  void apply();

  QPointer<QWidget> window_;
  std::vector<std::array<int, 4>> boxes_;
};

}  // namespace nimbra
