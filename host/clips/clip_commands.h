#pragma once

#include "commands/host_commands.h"

namespace corvane {

// The bodies of the clip library's commands, run as tasks.
void clips_open(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args);
void clips_list(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs&);

}  // namespace corvane
