#pragma once

struct xcb_connection_t;

namespace nimbra {

// Qt's own connection to the X server, or none off X (or before the
// application exists).
xcb_connection_t* qt_x11_connection();

}  // namespace nimbra
