#include "x11_stacking.h"

#include <poll.h>
#include <pthread.h>
#include <xcb/randr.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "nimbra/stacking.h"

namespace nimbra {

namespace {

// The windows to keep above, and the thread that keeps them there. The
// thread lives as long as the program: it sleeps in the X connection until
// the screen's stacking changes.
class StackingKeeper {
 public:
  static StackingKeeper& instance() {
    static StackingKeeper* keeper = new StackingKeeper();
    return *keeper;
  }

  void add(xcb_window_t window) {
    std::call_once(started_, [this] { std::thread([this] { run(); }).detach(); });
    std::lock_guard lock(mutex_);
    if (std::find(kept_.begin(), kept_.end(), window) == kept_.end()) kept_.push_back(window);
  }

  void remove(xcb_window_t window) {
    std::lock_guard lock(mutex_);
    kept_.erase(std::remove(kept_.begin(), kept_.end(), window), kept_.end());
  }

 private:
  StackingKeeper() = default;

  void run() {
    pthread_setname_np(pthread_self(), "x11-keep-above");
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
      xcb_disconnect(connection);
      return;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Every change of a top-level window's place in the stack reaches the
    // root's substructure listeners as one of these events.
    std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    // A window shown before the mask took effect is raised at once.
    bool pending = true;
    pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
      int timeout_ms = -1;
      if (pending) {
        auto wait = pace_.wait(RaisePace::Clock::now());
        if (wait == RaisePace::Clock::duration::zero()) {
          pending = false;
          if (restack(connection, root)) pace_.raised(RaisePace::Clock::now());
        } else {
          timeout_ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
        }
      }
      // Replies read during the restack may have queued events without the socket showing them.
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        switch (event->response_type & 0x7f) {
          case XCB_CONFIGURE_NOTIFY:
          case XCB_MAP_NOTIFY:
          case XCB_CIRCULATE_NOTIFY:
          case XCB_REPARENT_NOTIFY:
            pending = true;
            break;
          default:
            // Errors for windows gone since, and the rest of the substructure's news.
            break;
        }
        std::free(event);
      }
      if (xcb_connection_has_error(connection)) break;
      if (pending && timeout_ms < 0) continue;
      if (poll(&watched, 1, timeout_ms) < 0 && errno != EINTR) break;
    }
    // The display went away.
    xcb_disconnect(connection);
  }

  // Raises the kept windows above whatever covers them; true when it raised any.
  bool restack(xcb_connection_t* connection, xcb_window_t root) {
    std::vector<xcb_window_t> kept;
    {
      std::lock_guard lock(mutex_);
      kept = kept_;
    }
    if (kept.empty()) return false;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (tree == nullptr) return false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    int count = xcb_query_tree_children_length(tree);
    std::vector<StackedWindow> stack(count);
    // Only the windows above the lowest kept one can cover it; their
    // attributes and places are asked for all at once, then read.
    std::vector<xcb_get_window_attributes_cookie_t> asked(count);
    std::vector<xcb_get_geometry_cookie_t> placed(count);
    std::optional<xcb_get_geometry_cookie_t> kept_place;
    bool above_kept = false;
    for (int i = 0; i < count; ++i) {
      stack[i].id = children[i];
      stack[i].kept = std::find(kept.begin(), kept.end(), children[i]) != kept.end();
      if (stack[i].kept && !above_kept) kept_place = xcb_get_geometry(connection, children[i]);
      above_kept = above_kept || stack[i].kept;
      if (above_kept && !stack[i].kept) {
        asked[i] = xcb_get_window_attributes(connection, children[i]);
        placed[i] = xcb_get_geometry(connection, children[i]);
      }
    }
    std::optional<ScreenBox> kept_box = kept_place ? box_of(connection, *kept_place) : std::nullopt;
    // Asked for only once an override-redirect window is found above a kept one.
    std::optional<ScreenBox> kept_monitor;
    std::optional<bool> screen_saver_on;
    above_kept = false;
    for (int i = 0; i < count; ++i) {
      above_kept = above_kept || stack[i].kept;
      if (!above_kept || stack[i].kept) continue;
      xcb_get_window_attributes_reply_t* attributes =
          xcb_get_window_attributes_reply(connection, asked[i], nullptr);
      std::optional<ScreenBox> box = box_of(connection, placed[i]);
      bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
      if (viewable && !attributes->override_redirect) {
        stack[i].covers = true;
      } else if (viewable && box && kept_box) {
        // A game that bypasses the window manager, full-screen under the kept window.
        if (!kept_monitor) kept_monitor = monitor_of_window(connection, root, *kept_box);
        if (!screen_saver_on) screen_saver_on = screen_saver_active(connection, root);
        stack[i].covers = override_redirect_covers(*box, *kept_monitor, *screen_saver_on);
      }
      std::free(attributes);
    }
    std::free(tree);
    std::vector<std::uint32_t> raise = kept_windows_to_raise(stack);
    for (std::uint32_t window : raise) {
      std::uint32_t above = XCB_STACK_MODE_ABOVE;
      xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
    xcb_flush(connection);
    return !raise.empty();
  }

  static std::optional<ScreenBox> box_of(xcb_connection_t* connection, xcb_get_geometry_cookie_t cookie) {
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, cookie, nullptr);
    if (geometry == nullptr) return std::nullopt;
    // The root's children: their places are screen places.
    ScreenBox box{geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                  geometry->height + 2 * geometry->border_width};
    std::free(geometry);
    return box;
  }

  // The monitor the window is on, as RandR lists them; the whole screen without RandR 1.5.
  static ScreenBox monitor_of_window(xcb_connection_t* connection, xcb_window_t root, const ScreenBox& window) {
    std::vector<ScreenBox> monitors;
    xcb_randr_get_monitors_reply_t* reply =
        xcb_randr_get_monitors_reply(connection, xcb_randr_get_monitors(connection, root, 1), nullptr);
    if (reply != nullptr) {
      for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem > 0; xcb_randr_monitor_info_next(&it)) {
        monitors.push_back(ScreenBox{it.data->x, it.data->y, it.data->width, it.data->height});
      }
      std::free(reply);
    }
    if (const ScreenBox* monitor = monitor_of(window, monitors)) return *monitor;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return ScreenBox{0, 0, screen->width_in_pixels, screen->height_in_pixels};
  }

  static bool screen_saver_active(xcb_connection_t* connection, xcb_window_t root) {
    xcb_screensaver_query_info_reply_t* info =
        xcb_screensaver_query_info_reply(connection, xcb_screensaver_query_info(connection, root), nullptr);
    bool on = info != nullptr && info->state == XCB_SCREENSAVER_STATE_ON;
    std::free(info);
    return on;
  }

  std::once_flag started_;
  std::mutex mutex_;
  std::vector<xcb_window_t> kept_;
  // A full-screen game that raises itself whenever it is covered would
  // otherwise raise against the keeper as fast as the X server goes.
  RaisePace pace_{std::chrono::milliseconds(50)};
};

// Hands the window to the keeper while it shows.
class KeepAbove : public QObject {
 public:
  explicit KeepAbove(QWidget& window) : QObject(&window) {}
  ~KeepAbove() override { let_go(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = static_cast<QWidget*>(watched);
    switch (event->type()) {
      case QEvent::Show:
        keep(*window);
        break;
      case QEvent::Hide:
        let_go();
        break;
      case QEvent::WinIdChange:
        let_go();
        if (window->isVisible()) keep(*window);
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void keep(QWidget& window) {
    // The show event comes after Qt made the native window and before it maps it.
    if (!window.testAttribute(Qt::WA_WState_Created)) return;
    kept_ = static_cast<xcb_window_t>(window.winId());
    StackingKeeper::instance().add(kept_);
  }

  void let_go() {
    if (kept_ == XCB_WINDOW_NONE) return;
    StackingKeeper::instance().remove(kept_);
    kept_ = XCB_WINDOW_NONE;
  }

  xcb_window_t kept_ = XCB_WINDOW_NONE;
};

}  // namespace

void keep_above_all_windows(QWidget& window) {
  window.setWindowFlag(Qt::X11BypassWindowManagerHint, true);
  window.installEventFilter(new KeepAbove(window));
}

}  // namespace nimbra
