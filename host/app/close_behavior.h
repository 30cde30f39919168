#pragma once

#include "nimbra/app.h"

namespace corvane {

// The windows that go with the main window, destroyed when it closes.
inline constexpr const char* kAuxWindows[] = {"overlay-hud", "overlay-edit", "popout-map", "popout-bodycams"};

// The main window's events: closing it quits, and its destruction ends the
// program with exit code 0.
void on_main_window_event(nimbra::HostApp& app, nimbra::Window& window, nimbra::WindowEvent& event);

// The orderly quit: the auxiliary windows go, then the main window, whose
// destruction ends the program; without a main window the loop ends at once.
void quit_app(const nimbra::HostApp& app);

// Destroys the auxiliary windows that exist; no close request is raised.
void close_aux_windows(const nimbra::HostApp& app);

}  // namespace corvane
