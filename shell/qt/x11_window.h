#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "nimbra/window.h"

class QWidget;
struct xcb_connection_t;

namespace nimbra {

// Where a top-level window takes clicks, as the rectangles last asked for,
// shared between the window's main thread and any other thread that
// switches them. Another thread writes the X window's input shape at once on
// an X connection of its own, without waiting for the main loop; the main
// thread writes it again from the same record when the window shows or
// moves, so neither ever writes rectangles older than the other's.
class SharedInputRegion {
 public:
  // Screen physical pixels; none: the whole window takes clicks; an empty
  // list lets every click through. False when the window has no X window
  // yet (it has not shown): the main thread applies it then.
  bool set_from_any_thread(std::optional<std::vector<Rect>> screen_rects);

 private:
  friend class InputRegion;
  struct Place {
    std::uint32_t window = 0;
    // The window's upper-left corner on the screen, physical pixels.
    double x = 0;
    double y = 0;
  };
  void write(xcb_connection_t* connection) const;

  mutable std::mutex mutex_;
  Place place_;
  std::optional<std::vector<Rect>> screen_rects_;
};

// The region of one top-level window, kept in its X window's input shape.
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
  // Writes the shape from the shared record.
  void apply();
  std::shared_ptr<SharedInputRegion> shared() const { return shared_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit InputRegion(QWidget& window);

  QPointer<QWidget> window_;
  std::shared_ptr<SharedInputRegion> shared_ = std::make_shared<SharedInputRegion>();
};

// Keeps the window out of the task bar and the pager (_NET_WM_STATE_SKIP_TASKBAR
// and _NET_WM_STATE_SKIP_PAGER) each time it shows. Qt sets neither for a
// tool window; it keeps states it finds on a window it maps.
void keep_out_of_taskbar_and_pager(QWidget& window);

}  // namespace nimbra
