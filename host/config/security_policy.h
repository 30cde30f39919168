#pragma once

#include <string>

namespace corvane {

// The content security policy of every embedded page. The shell adds its IPC
// and asset origins and the hashes of its injected scripts when it serves a
// page; it leaves style-src as written, so the overlay's inline style block
// and the style attributes the front end sets keep working.
std::string content_security_policy();

}  // namespace corvane
