#pragma once

namespace nimbra {

// Chooses how the windows' pages are drawn, once the application exists and
// before the first window: over OpenGL where the machine has graphics
// hardware, and with Qt Quick's software renderer where OpenGL would itself
// run on the CPU. QT_QUICK_BACKEND, when set, decides instead.
void choose_scene_graph();

}  // namespace nimbra
