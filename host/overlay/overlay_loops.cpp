#include "overlay/overlay_loops.h"

#include <iostream>

#include "app/app_flags.h"
#include "app/error_reports.h"
#include "app/raised_priority.h"
#include "overlay/hit_test_loop.h"
#include "overlay/overlay_tick.h"
#include "platform/pointer_motion.h"

namespace corvane {

namespace {

bool quitting() { return app_quitting.load(); }

}  // namespace

void start_overlay_loops(const nimbra::HostApp& app, const ThreadStarter& start_thread) {
  overlay_tick_loop(app, OverlayTickEnvironment{run_after_on_blocking_pool, quitting});
  auto started = start_thread("overlay-hit-test", [app] {
    // Ahead of a busy game, so that a click just after entering a button
    // lands on the HUD.
    raise_this_thread_priority("overlay-hit-test");
    auto cursor = make_x11_cursor_source();
    std::shared_ptr<PointerMotion> motion = make_x11_pointer_motion();
    HitTestEnvironment env{[motion](std::chrono::milliseconds period) { motion->wait(period); }, quitting};
    hit_test_loop(app, *cursor, env);
  });
  if (!started) {
    std::string line = "overlay hit-test thread failed to start: " + started.error();
    std::cerr << line << std::endl;
    diag_log(kDiagError, line);
    return;
  }
  // It ends on its own when the application quits; nothing waits for it.
  started->detach();
}

}  // namespace corvane
