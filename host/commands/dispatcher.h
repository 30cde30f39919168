#pragma once

#include "nimbra/app.h"
#include "nimbra/command.h"

namespace corvane {

// The host's own commands. Answers the request and returns true for every
// name in the table (tasks answer when they finish); false for any other
// name, leaving the request to the shell's not-found answer.
bool invoke_handler(nimbra::HostApp& app, nimbra::CommandRequest& request);

}  // namespace corvane
