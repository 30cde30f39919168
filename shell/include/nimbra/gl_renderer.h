#pragma once

#include <string_view>

namespace nimbra {

// Whether an OpenGL renderer's name is that of a rasteriser running on the CPU
// (Mesa's llvmpipe, softpipe and swrast, or a software GDI driver). Over such a
// renderer every frame is drawn and composed again in full on the CPU; Qt
// Quick's own software renderer draws only what changed.
bool is_software_gl_renderer(std::string_view renderer);

}  // namespace nimbra
