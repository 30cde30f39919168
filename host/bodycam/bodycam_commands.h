#pragma once

#include "commands/host_commands.h"

namespace corvane {

// The bodycam's commands, run as tasks.
void start_bodycam(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args);
void list_capture_sources(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs&);
void capture_thumbnail(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args);
void stop_bodycam(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs&);

}  // namespace corvane
