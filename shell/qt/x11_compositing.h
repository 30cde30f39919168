#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>

namespace nimbra {

// Whether a compositing manager runs for the program's X screen: one does
// while a client owns the selection "_NET_WM_CM_Sn" (n the screen's number).
// Its owner is followed through XFixes on Qt's own connection, so a manager
// that starts or stops is seen at once. Main thread only.
class CompositingWatch : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  static CompositingWatch& instance();

  bool active() const { return active_; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 signals:
  void changed(bool active);

 private:
  CompositingWatch();

  std::uint32_t selection_ = 0;
  // The first event number of XFixes on the connection, or -1 without it.
  int xfixes_event_base_ = -1;
  bool active_ = true;
};

}  // namespace nimbra
