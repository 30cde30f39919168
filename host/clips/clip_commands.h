#pragma once

#include "commands/host_commands.h"

namespace corvane {

// The bodies of the clip library's commands, run as tasks.
void clips_open(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args);
void clips_list(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs&);
void clips_size(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args);
void clips_read(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args);
void clips_read_edit(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args);
void clips_write_edit(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args);
void clips_trash(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args);
void clips_reveal(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args);

}  // namespace corvane
