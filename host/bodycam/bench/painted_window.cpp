// A window for the bodycam's end-to-end test and benchmark to capture, on
// the display $DISPLAY names:
//   painted_window solid RRGGBB x y width height
//   painted_window moving x y width height
// "solid" is one colour (the X server paints the background itself);
// "moving" scrolls a pattern of stripes, gradients and blocks sideways at
// 30 frames per second, so every frame differs from the last. It writes the
// window's id in decimal on a line of its own once the window is shown, and
// runs until it is ended.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The pattern is twice as wide as the window and is shown through a sliding
// window onto it: only the X server copies pixels per frame.
Pixmap make_pattern(Display* display, Window window, int width, int height) {
  int pattern_width = width * 2;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pattern_width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < pattern_width; ++x) {
      int stripe = (x / 37) % 6;
      std::uint32_t red = (x * 255 / pattern_width) & 0xff;
      std::uint32_t green = (y * 255 / height) & 0xff;
      std::uint32_t blue = static_cast<std::uint32_t>(stripe * 40);
      if (((x / 64) + (y / 48)) % 5 == 0) red = green = blue = ((x * 7 + y * 13) % 256);
      pixels[static_cast<std::size_t>(y) * pattern_width + x] = red << 16 | green << 8 | blue;
    }
  }
  int screen = DefaultScreen(display);
  XImage* image = XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0,
                               reinterpret_cast<char*>(pixels.data()), pattern_width, height, 32, 0);
  Pixmap pattern = XCreatePixmap(display, window, pattern_width, height, DefaultDepth(display, screen));
  XPutImage(display, pattern, DefaultGC(display, screen), image, 0, 0, 0, 0, pattern_width, height);
  // The pixels belong to the vector, not to the image.
  image->data = nullptr;
  XDestroyImage(image);
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  bool solid = argc == 7 && std::strcmp(argv[1], "solid") == 0;
  bool moving = argc == 6 && std::strcmp(argv[1], "moving") == 0;
  if (!solid && !moving) {
    std::fprintf(stderr, "usage: painted_window solid RRGGBB x y width height | moving x y width height\n");
    return 2;
  }
  char** place = argv + (solid ? 3 : 2);
  int x = std::atoi(place[0]);
  int y = std::atoi(place[1]);
  int width = std::atoi(place[2]);
  int height = std::atoi(place[3]);
  unsigned long colour = solid ? std::strtoul(argv[2], nullptr, 16) : 0;

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "painted_window: cannot open the X display\n");
    return 1;
  }
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, width, height, 0, 0, colour);
  // A title of its own, so that the capture-source list shows it.
  XStoreName(display, window, "painted window");
  XMapWindow(display, window);
  XSync(display, False);
  std::printf("%lu\n", window);
  std::fflush(stdout);
  if (solid) {
    for (;;) pause();
  }
  Pixmap pattern = make_pattern(display, window, width, height);
  GC gc = DefaultGC(display, DefaultScreen(display));
  auto next = std::chrono::steady_clock::now();
  for (int frame = 0;; ++frame) {
    XCopyArea(display, pattern, window, gc, (frame * 8) % width, 0, width, height, 0, 0);
    XSync(display, False);
    next += std::chrono::microseconds(1'000'000 / 30);
    std::this_thread::sleep_until(next);
  }
}
