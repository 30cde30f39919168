#pragma once

#include "commands/host_commands.h"

namespace corvane {

// The bodies of the recorder's commands, run as tasks.
void start_recording_command(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args);
void stop_recording_command(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs&);
void save_clip_command(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args);
void recording_mark_command(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs&);
void recording_disk_space_command(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args);

}  // namespace corvane
