#pragma once

#include <QObject>
#include <QPointer>
#include <optional>
#include <vector>

#include "nimbra/window.h"

class QWidget;

namespace nimbra {

// Where a top-level window takes clicks, kept in its X window's input shape.
// Switching between click-through and taking clicks this way changes none of
// Qt's window flags: a flag change makes Qt write the window's hints again.
// The region lives on the window as a child object and is applied again
// whenever the window shows (a new native window starts with the whole
// window taking clicks) and whenever it moves (the rectangles are screen
// positions, the shape is in the window's own coordinates).
class InputRegion : public QObject {
  // Its own meta-object, so that findChild tells it from the window's other children.
  Q_OBJECT

 public:
  // The window's region; created, taking clicks everywhere, on first use.
  static InputRegion& of(QWidget& window);

  void take_clicks_everywhere();
  // Screen physical pixels; an empty list lets every click through.
  void take_clicks_in(std::vector<Rect> screen_rects);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit InputRegion(QWidget& window);
  void apply();

  QPointer<QWidget> window_;
  // None: the whole window.
  std::optional<std::vector<Rect>> screen_rects_;
};

// Keeps the window out of the task bar and the pager (_NET_WM_STATE_SKIP_TASKBAR
// and _NET_WM_STATE_SKIP_PAGER) each time it shows. Qt sets neither for a
// tool window; it keeps states it finds on a window it maps.
void keep_out_of_taskbar_and_pager(QWidget& window);

}  // namespace nimbra
