#include "scene_graph_choice.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "nimbra/gl_renderer.h"

namespace nimbra {

namespace {

// The name of the renderer OpenGL would draw with, read from the context the
// application made for the windows to share, or nothing when there is none or
// it cannot be made current.
std::string gl_renderer_name() {
  QOpenGLContext* context = QOpenGLContext::globalShareContext();
  if (context == nullptr) return {};
  QOffscreenSurface surface;
  surface.setFormat(context->format());
  surface.create();
  if (!context->makeCurrent(&surface)) return {};
  const auto* name = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
  std::string renderer = name ? name : "";
  context->doneCurrent();
  return renderer;
}

}  // namespace

void choose_scene_graph() {
  if (std::getenv("QT_QUICK_BACKEND") != nullptr) return;
  const std::string renderer = gl_renderer_name();
  if (!renderer.empty() && !is_software_gl_renderer(renderer)) return;
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  std::fprintf(stderr, "nimbra: drawing with the software renderer: OpenGL would run on the CPU (%s)\n",
               renderer.empty() ? "no OpenGL context" : renderer.c_str());
}

}  // namespace nimbra
