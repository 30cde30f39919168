// Moves and clicks the pointer through XTest and reads windows' input
// regions, for the overlay's end-to-end suite and benchmark. One command a
// line on standard input, one answer a line on standard output:
//   move X Y                   the pointer to (X, Y) on the screen: "ok"
//   click X Y                  there, then button 1 pressed and released: "ok"
//   region WINDOW              the window's input region in its own pixels:
//                              "region" and " x,y,width,height" for each
//                              rectangle, or "error" when it cannot be read
//   outline WINDOW             the window's bounding region (what of it
//                              shows) the same way, as "outline" and its
//                              rectangles
//   wait WINDOW X Y MODE       waits until the window takes clicks at the
//                              screen point (X, Y), inside both its input
//                              and bounding regions (MODE "taking"), or lets
//                              them through ("through"): "after
//                              <milliseconds>", or "timeout" after 5 s
//   move-wait WINDOW X Y MODE  the pointer to (X, Y), then the wait there,
//                              timed from the pointer's arrival
//   pixel X Y                  the colour shown on the screen at (X, Y), as
//                              the root window reads back: "pixel R G B"
//   above WINDOW OTHER         whether WINDOW is stacked above OTHER, each
//                              counted by its top-level window (the window
//                              manager's frame around a managed one): "yes"
//                              or "no", or "error" when either is gone
//   restacks WINDOW MS         how many times WINDOW's place in the stack
//                              changed over the next MS milliseconds:
//                              "restacks N"
// WINDOW is an X window id, decimal or 0x hexadecimal.
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Probe {
  xcb_connection_t* connection;
  xcb_window_t root;

  // Waits until the server has carried out everything sent so far.
  void sync() const { std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

  void fake(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0) const {
    xcb_test_fake_input(connection, type, detail, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
  }

  void move(int x, int y) const {
    fake(XCB_MOTION_NOTIFY, 0, x, y);
    sync();
  }

  void click(int x, int y) const {
    fake(XCB_MOTION_NOTIFY, 0, x, y);
    fake(XCB_BUTTON_PRESS, 1);
    fake(XCB_BUTTON_RELEASE, 1);
    sync();
  }

  // What the screen shows at the point: the root read back holds every
  // window drawn there, a compositor's blend included.
  std::optional<std::array<int, 3>> pixel(int x, int y) const {
    auto* image = xcb_get_image_reply(connection,
                                      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(x),
                                                    static_cast<std::int16_t>(y), 1, 1, ~0u),
                                      nullptr);
    if (image == nullptr) return std::nullopt;
    std::optional<std::array<int, 3>> rgb;
    // A 24-bit screen keeps a pixel as blue, green, red and a pad byte.
    if (xcb_get_image_data_length(image) >= 4) {
      const std::uint8_t* bytes = xcb_get_image_data(image);
      rgb = std::array<int, 3>{bytes[2], bytes[1], bytes[0]};
    }
    std::free(image);
    return rgb;
  }

  // The root's child that holds the window: its frame, for a managed one.
  std::optional<xcb_window_t> top_level(xcb_window_t window) const {
    for (;;) {
      auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
      if (tree == nullptr) return std::nullopt;
      xcb_window_t parent = tree->parent;
      std::free(tree);
      if (parent == root) return window;
      window = parent;
    }
  }

  // Whether the window is above the other one among the root's children.
  std::optional<bool> above(xcb_window_t window, xcb_window_t other) const {
    auto top = top_level(window);
    auto other_top = top_level(other);
    auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!top || !other_top || tree == nullptr) {
      std::free(tree);
      return std::nullopt;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree);
    std::vector<xcb_window_t> bottom_to_top(children, children + xcb_query_tree_children_length(tree));
    std::free(tree);
    auto place = [&](xcb_window_t w) { return std::find(bottom_to_top.begin(), bottom_to_top.end(), w); };
    return place(*top) > place(*other_top);
  }

  std::optional<std::vector<xcb_rectangle_t>> region(xcb_window_t window,
                                                     xcb_shape_kind_t kind = XCB_SHAPE_SK_INPUT) const {
    auto* reply =
        xcb_shape_get_rectangles_reply(connection, xcb_shape_get_rectangles(connection, window, kind), nullptr);
    if (reply == nullptr) return std::nullopt;
    xcb_rectangle_t* first = xcb_shape_get_rectangles_rectangles(reply);
    std::vector<xcb_rectangle_t> rects(first, first + xcb_shape_get_rectangles_rectangles_length(reply));
    std::free(reply);
    return rects;
  }

  // The root's news of the window over the time given: each restack of it is one configure notice.
  int restacks(xcb_window_t window, int ms) const {
    std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    sync();
    int count = 0;
    Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY &&
            reinterpret_cast<xcb_configure_notify_event_t*>(event)->window == window) {
          ++count;
        }
        std::free(event);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    mask = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    sync();
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) std::free(event);
    return count;
  }

  // Whether the window takes clicks at the screen point; none when the
  // window cannot be read.
  std::optional<bool> takes_clicks_at(xcb_window_t window, int x, int y) const {
    auto* origin =
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
    if (origin == nullptr) return std::nullopt;
    int local_x = x - origin->dst_x;
    int local_y = y - origin->dst_y;
    std::free(origin);
    // The X server gives a window the clicks inside both regions.
    auto input = region(window);
    auto outline = region(window, XCB_SHAPE_SK_BOUNDING);
    if (!input || !outline) return std::nullopt;
    auto inside = [&](const std::vector<xcb_rectangle_t>& rects) {
      return std::any_of(rects.begin(), rects.end(), [&](const xcb_rectangle_t& rect) {
        return local_x >= rect.x && local_x < rect.x + rect.width && local_y >= rect.y &&
               local_y < rect.y + rect.height;
      });
    };
    return inside(*input) && inside(*outline);
  }
};

std::string answer(const Probe& probe, const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  auto window_word = [&words] {
    std::string text;
    words >> text;
    return static_cast<xcb_window_t>(std::strtoul(text.c_str(), nullptr, 0));
  };
  if (command == "move" || command == "click") {
    int x = 0;
    int y = 0;
    if (!(words >> x >> y)) return "error";
    command == "move" ? probe.move(x, y) : probe.click(x, y);
    return "ok";
  }
  if (command == "pixel") {
    int x = 0;
    int y = 0;
    if (!(words >> x >> y)) return "error";
    auto rgb = probe.pixel(x, y);
    if (!rgb) return "error";
    return "pixel " + std::to_string((*rgb)[0]) + " " + std::to_string((*rgb)[1]) + " " + std::to_string((*rgb)[2]);
  }
  if (command == "above") {
    xcb_window_t window = window_word();
    auto answer = probe.above(window, window_word());
    if (!answer) return "error";
    return *answer ? "yes" : "no";
  }
  if (command == "restacks") {
    xcb_window_t window = window_word();
    int ms = 0;
    if (!(words >> ms) || ms <= 0) return "error";
    return "restacks " + std::to_string(probe.restacks(window, ms));
  }
  if (command == "region" || command == "outline") {
    auto rects = probe.region(window_word(), command == "region" ? XCB_SHAPE_SK_INPUT : XCB_SHAPE_SK_BOUNDING);
    if (!rects) return "error";
    std::string text = command;
    for (const xcb_rectangle_t& rect : *rects) {
      text += " " + std::to_string(rect.x) + "," + std::to_string(rect.y) + "," + std::to_string(rect.width) + "," +
              std::to_string(rect.height);
    }
    return text;
  }
  if (command == "wait" || command == "move-wait") {
    xcb_window_t window = window_word();
    int x = 0;
    int y = 0;
    std::string mode;
    if (!(words >> x >> y >> mode) || (mode != "taking" && mode != "through")) return "error";
    if (command == "move-wait") probe.move(x, y);
    Clock::time_point start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(5)) {
      auto taking = probe.takes_clicks_at(window, x, y);
      if (!taking) return "error";
      if (*taking == (mode == "taking")) {
        return "after " + std::to_string(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return "timeout";
  }
  return "error";
}

}  // namespace

int main() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "overlay_probe: cannot open the display\n");
    return 1;
  }
  Probe probe{connection, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root};
  std::string line;
  while (std::getline(std::cin, line)) std::cout << answer(probe, line) << std::endl;
  xcb_disconnect(connection);
  return 0;
}
