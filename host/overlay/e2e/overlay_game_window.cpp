// A stand-in for the game under the overlay: a plain X window at the place
// given (x y width height, screen pixels) that prints "ready <window id>" once
// it shows, then "press <button> <x> <y>" (screen pixels) for each button
// press it gets. Runs until it is killed or the display goes.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kTitle = "overlay-test-game";

void set_text(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, const std::string& text) {
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, name, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(text.size()), text.data());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: overlay_game_window x y width height\n");
    return 2;
  }
  int place[4];
  for (int i = 0; i < 4; ++i) place[i] = std::atoi(argv[i + 1]);
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "overlay_game_window: cannot open the display\n");
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  xcb_window_t window = xcb_generate_id(connection);
  std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<std::int16_t>(place[0]),
                    static_cast<std::int16_t>(place[1]), static_cast<std::uint16_t>(place[2]),
                    static_cast<std::uint16_t>(place[3]), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  set_text(connection, window, XCB_ATOM_WM_NAME, kTitle);
  set_text(connection, window, XCB_ATOM_WM_CLASS, std::string(kTitle) + '\0' + "OverlayTestGame" + '\0');
  // The place is the user's choice (USPosition, USSize), which the window
  // manager keeps.
  std::uint32_t hints[18] = {1 | 2, static_cast<std::uint32_t>(place[0]), static_cast<std::uint32_t>(place[1]),
                             static_cast<std::uint32_t>(place[2]), static_cast<std::uint32_t>(place[3])};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                      18, hints);
  xcb_map_window(connection, window);
  xcb_flush(connection);
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
    switch (event->response_type & 0x7f) {
      case XCB_MAP_NOTIFY:
        std::printf("ready 0x%x\n", window);
        break;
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
  xcb_disconnect(connection);
  return 0;
}
