// A stand-in for a game that bypasses the window manager: an
// override-redirect window filling the screen, in a colour of its own, that
// takes the input focus and raises itself. It prints "ready <window id>" once
// it shows, then "press <button> <x> <y>" (screen pixels) for each button
// press it gets. Its one argument says how it raises itself:
//   every MS   again every MS milliseconds, as a game's frame loop does
//   covered    again as soon as any window comes above it, as fast as the
//              X server lets it
// Runs until it is killed or the display goes.
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

void raise(xcb_connection_t* connection, xcb_window_t window) {
  std::uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  xcb_flush(connection);
}

}  // namespace

int main(int argc, char** argv) {
  bool when_covered = argc == 2 && std::strcmp(argv[1], "covered") == 0;
  int every_ms = argc == 3 && std::strcmp(argv[1], "every") == 0 ? std::atoi(argv[2]) : 0;
  if (!when_covered && every_ms <= 0) {
    std::fprintf(stderr, "usage: overlay_bypass_game every MS | covered\n");
    return 2;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "overlay_bypass_game: cannot open the display\n");
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  // A green no window of the suites has.
  xcb_colormap_t colormap = screen->default_colormap;
  xcb_alloc_color_reply_t* green =
      xcb_alloc_color_reply(connection, xcb_alloc_color(connection, colormap, 0x2000, 0xa000, 0x4000), nullptr);
  std::uint32_t pixel = green ? green->pixel : screen->white_pixel;
  std::free(green);
  xcb_window_t window = xcb_generate_id(connection);
  std::uint32_t values[] = {pixel, 1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, screen->width_in_pixels,
                    screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  const char title[] = "overlay-bypass-game";
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      sizeof title - 1, title);
  if (when_covered) {
    // Every restack of the screen's windows, to raise itself again.
    std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
  }
  xcb_map_window(connection, window);
  xcb_flush(connection);

  bool ready = false;
  Clock::time_point next_raise = Clock::now();
  pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
          if (!ready && reinterpret_cast<xcb_map_notify_event_t*>(event)->window == window) {
            // No window manager gives it the focus: it takes it, as such a game does.
            xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
            xcb_flush(connection);
            std::printf("ready 0x%x\n", window);
            ready = true;
          }
          break;
        case XCB_CONFIGURE_NOTIFY: {
          auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
          if (when_covered && configure->window != window) raise(connection, window);
          break;
        }
        case XCB_BUTTON_PRESS: {
          auto* press = reinterpret_cast<xcb_button_press_event_t*>(event);
          std::printf("press %u %d %d\n", press->detail, press->root_x, press->root_y);
          break;
        }
        default:
          break;
      }
      std::fflush(stdout);
      std::free(event);
    }
    if (xcb_connection_has_error(connection)) break;
    int timeout_ms = -1;
    if (every_ms > 0) {
      auto now = Clock::now();
      if (now >= next_raise) {
        raise(connection, window);
        next_raise = now + std::chrono::milliseconds(every_ms);
      }
      timeout_ms = static_cast<int>(
          std::chrono::ceil<std::chrono::milliseconds>(next_raise - Clock::now()).count());
    }
    if (poll(&watched, 1, timeout_ms) < 0) break;
  }
  xcb_disconnect(connection);
  return 0;
}
