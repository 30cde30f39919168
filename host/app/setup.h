#pragma once

#include <functional>
#include <memory>

#include "nimbra/app.h"
#include "reports/report_client.h"

namespace corvane {

// The one place the host starts its long-lived work, called once by the
// shell when the application is built: the deep-link scheme, the global-key
// listener, the main window's microphone, the overlay's tick and hit test,
// the unclean-exit check and the session watch, then the end of the start-up
// transaction. The starters that need a display may be empty (tests).
// Nothing in here stops the program from starting: it always succeeds.
nimbra::Status setup_app(nimbra::HostApp& app, const std::shared_ptr<ReportTransaction>& startup,
                         const std::function<void(const nimbra::HostApp&)>& start_global_keys,
                         const std::function<void(const nimbra::HostApp&)>& start_overlay_loops);

}  // namespace corvane
