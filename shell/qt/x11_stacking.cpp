#include "x11_stacking.h"

#include <pthread.h>
#include <xcb/xcb.h>

#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <mutex>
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
    // A window shown before the mask took effect is raised now.
    restack(connection, root);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
      bool stacking_changed = false;
      do {
        switch (event->response_type & 0x7f) {
          case XCB_CONFIGURE_NOTIFY:
          case XCB_MAP_NOTIFY:
          case XCB_CIRCULATE_NOTIFY:
          case XCB_REPARENT_NOTIFY:
            stacking_changed = true;
            break;
          default:
            // Errors for windows gone since, and the rest of the substructure's news.
            break;
        }
        std::free(event);
      } while ((event = xcb_poll_for_event(connection)) != nullptr);
      if (stacking_changed) restack(connection, root);
    }
    // The display went away.
    xcb_disconnect(connection);
  }

  void restack(xcb_connection_t* connection, xcb_window_t root) {
    std::vector<xcb_window_t> kept;
    {
      std::lock_guard lock(mutex_);
      kept = kept_;
    }
    if (kept.empty()) return;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (tree == nullptr) return;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    int count = xcb_query_tree_children_length(tree);
    std::vector<StackedWindow> stack(count);
    // Only the windows above the lowest kept one can cover it; their
    // attributes are asked for all at once, then read.
    std::vector<xcb_get_window_attributes_cookie_t> asked(count);
    bool above_kept = false;
    for (int i = 0; i < count; ++i) {
      stack[i].id = children[i];
      stack[i].kept = std::find(kept.begin(), kept.end(), children[i]) != kept.end();
      above_kept = above_kept || stack[i].kept;
      if (above_kept && !stack[i].kept) asked[i] = xcb_get_window_attributes(connection, children[i]);
    }
    above_kept = false;
    for (int i = 0; i < count; ++i) {
      above_kept = above_kept || stack[i].kept;
      if (!above_kept || stack[i].kept) continue;
      xcb_get_window_attributes_reply_t* attributes =
          xcb_get_window_attributes_reply(connection, asked[i], nullptr);
      // Another override-redirect window (a menu, a tooltip, another
      // program's overlay) is left alone: raising above it could start a
      // raising match with no end.
      stack[i].covers = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !attributes->override_redirect;
      std::free(attributes);
    }
    std::free(tree);
    for (std::uint32_t window : kept_windows_to_raise(stack)) {
      std::uint32_t above = XCB_STACK_MODE_ABOVE;
      xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
    xcb_flush(connection);
  }

  std::once_flag started_;
  std::mutex mutex_;
  std::vector<xcb_window_t> kept_;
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
