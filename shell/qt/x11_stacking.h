#pragma once

class QWidget;

namespace nimbra {

// Keeps the window above every other window of the screen, a game in
// fullscreen included, without ever taking the input focus. A window manager
// stacks a focused fullscreen window above its "always on top" layer, so the
// window is not left to it: it is override-redirect (Qt's
// X11BypassWindowManagerHint, given before the window first shows), and a
// thread on an X connection of its own raises it again whenever another
// shown window comes above it: a managed one, or a game that bypasses the
// window manager too, full-screen on the window's monitor. Raises are kept
// 50 ms apart, against a game that raises itself again at once. Call once,
// before the window first shows.
void keep_above_all_windows(QWidget& window);

}  // namespace nimbra
