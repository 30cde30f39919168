#pragma once

namespace corvane {

// Turns a fatal internal error of any thread (an exception nothing caught, or
// any other call of std::terminate) into a fatal event of the process's
// report client. The handler waits up to 2 s for the event to go out, then
// ends the process as the handler it replaces would. Installing twice
// changes nothing.
void install_terminate_reporting();

}  // namespace corvane
