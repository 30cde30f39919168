#pragma once

#include <xcb/xcb.h>

#include "nimbra/result.h"

namespace corvane {

// A connection to $DISPLAY that speaks XInput 2.1 or later, which the caller
// disconnects; the server answers XInput 2 requests only to clients that
// announced the version. From 2.1 on, raw events reach a client also while
// another holds a grab, as the window under a pressed button does.
nimbra::Expected<xcb_connection_t*> connect_xi2();

// The root window of the connection's first screen.
xcb_window_t root_of(xcb_connection_t* connection);

// Asks for the given raw events of every master device on the root window.
nimbra::Status select_raw_events(xcb_connection_t* connection, uint32_t mask);

}  // namespace corvane
