#include "nimbra/gl_renderer.h"

#include <gtest/gtest.h>

namespace {

TEST(GlRendererTest, TellsRasterisersOnTheCpuFromGraphicsHardware) {
  struct Case {
    const char* renderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
      {"softpipe", true},
      {"Mesa X11 swrast", true},
      {"Software Rasterizer", true},
      {"GDI Generic", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"virgl (Mesa 22.3.6)", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(nimbra::is_software_gl_renderer(c.renderer), c.software) << c.renderer;
}

}  // namespace
