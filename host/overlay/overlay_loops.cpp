#include "overlay/overlay_loops.h"

#include <iostream>

#include "app/app_flags.h"
#include "app/error_reports.h"
#include "overlay/hit_test_loop.h"
#include "overlay/overlay_tick.h"

namespace corvane {

namespace {

bool quitting() { return app_quitting.load(); }

}  // namespace

void start_overlay_loops(const nimbra::HostApp& app, const ThreadStarter& start_thread) {
  overlay_tick_loop(app, OverlayTickEnvironment{run_after_on_blocking_pool, quitting});
  auto started = start_thread("overlay-hit-test", [app] {
    auto cursor = make_x11_cursor_source();
    HitTestEnvironment env{[](std::chrono::milliseconds period) { std::this_thread::sleep_for(period); }, quitting};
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
