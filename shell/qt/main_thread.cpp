#include "main_thread.h"

#include <QCoreApplication>
#include <QThread>

namespace nimbra {

bool on_qt_main_thread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

void on_main_and_wait(const std::function<void()>& fn) {
  if (on_qt_main_thread()) {
    fn();
  } else {
    QMetaObject::invokeMethod(QCoreApplication::instance(), fn, Qt::BlockingQueuedConnection);
  }
}

}  // namespace nimbra
