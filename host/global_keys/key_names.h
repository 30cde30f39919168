#pragma once

#include <string>

namespace corvane {

// The web code name of a Linux input key code (the X11 key code minus 8),
// as a page sees it in KeyboardEvent.code; "Unknown(<code>)" for others.
std::string key_code_name(unsigned linux_code);

// "Mouse1" to "Mouse4" for the X11 buttons 2 (middle), 3 (right), 8 (back)
// and 9 (forward), the names pages give them; empty for every other button.
std::string mouse_button_name(unsigned button);

}  // namespace corvane
