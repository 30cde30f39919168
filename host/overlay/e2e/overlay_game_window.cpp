// A stand-in for the game under the overlay: a plain X window at the place
// given (x y width height, screen pixels) that prints "ready <window id>" once
// it shows, then "press <button> <x> <y>" (screen pixels) for each button
// press it gets. Runs until it is killed or the display goes. Each line of
// standard input "add STATE..." or "remove STATE..." asks the window manager
// to add or remove those _NET_WM_STATE states, as a game does when it goes
// fullscreen ("add _NET_WM_STATE_FULLSCREEN") and back.
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace {

constexpr const char* kTitle = "overlay-test-game";

void set_text(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, const std::string& text) {
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, name, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(text.size()), text.data());
}

xcb_atom_t intern(xcb_connection_t* connection, const std::string& name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
  xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// An EWMH request to the window manager: a _NET_WM_STATE client message to
// the root, one for each state named on the line.
void ask_for_states(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, const std::string& line) {
  std::istringstream words(line);
  std::string action;
  words >> action;
  if (action != "add" && action != "remove") return;
  for (std::string state; words >> state;) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = intern(connection, "_NET_WM_STATE");
    message.data.data32[0] = action == "add" ? 1 : 0;
    message.data.data32[1] = intern(connection, state);
    // A normal application is the source.
    message.data.data32[3] = 1;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
  }
  xcb_flush(connection);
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
  bool ready = false;
  std::string input;
  pollfd watched[] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
          if (!ready) std::printf("ready 0x%x\n", window);
          ready = true;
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
    if (xcb_connection_has_error(connection)) break;
    if (poll(watched, watched[1].fd < 0 ? 1 : 2, -1) < 0) break;
    if (watched[1].revents & (POLLIN | POLLHUP)) {
      char buffer[256];
      ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
      // At the end of the input the window stays until it is killed.
      if (got <= 0) watched[1].fd = -1;
      if (got > 0) input.append(buffer, static_cast<std::size_t>(got));
      for (std::size_t end; (end = input.find('\n')) != std::string::npos; input.erase(0, end + 1)) {
        ask_for_states(connection, screen->root, window, input.substr(0, end));
      }
    }
  }
  xcb_disconnect(connection);
  return 0;
}
