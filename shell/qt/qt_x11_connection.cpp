#include "qt_x11_connection.h"

#include <QGuiApplication>

namespace nimbra {

xcb_connection_t* qt_x11_connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

}  // namespace nimbra
