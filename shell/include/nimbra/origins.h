#pragma once

#include <string>

namespace nimbra {

// How a top-level navigation of a window began.
enum class NavigationCause {
  // The host asked for the address itself, as when a window is created.
  Host,
  // The page asked: a link, a form, a script, a redirect, history or reload.
  Page,
};

// A window's top-level document stays on the app origin: a page cannot take
// its window elsewhere, though the host may load a web page in it. Frames are
// left to the page's security policy.
bool navigation_allowed(const std::string& target_origin, bool main_frame, NavigationCause cause);

// Files of our own schemes are read by pages of the app origin and by the
// host itself (a request without an initiator, such as a window's first
// load); a page of any other origin is refused.
bool scheme_request_allowed(const std::string& initiator);

}  // namespace nimbra
