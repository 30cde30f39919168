#include "overlay/overlay_tick.h"

namespace corvane {

void overlay_tick_loop(const nimbra::HostApp& app, const OverlayTickEnvironment& env) {
  env.after(app.runtime(), kOverlayTickPeriod, [app, env] {
    if (env.quitting() || !app.get_window("main")) return;
    // A failed delivery is the page's loss alone.
    app.emit_event_to("main", "overlay:tick", nullptr);
    overlay_tick_loop(app, env);
  });
}

}  // namespace corvane
