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
void clips_export_begin(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs&);
void clips_import_begin(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args);
void clips_export_write(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs&);
void clips_export_finish(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args);
void clips_export_abort(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args);
void clips_import_pick(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs&);
void clips_import_copy(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args);
void clips_import_audio(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs&);
void clips_trash(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args);
void clips_reveal(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args);

}  // namespace corvane
