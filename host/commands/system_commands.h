#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/host_commands.h"

namespace corvane {

// The bodies of the small system commands, run on the main thread.
void greet(nimbra::HostApp&, nimbra::CommandRequest& request, const CommandArgs& args);
void log_to_console(nimbra::HostApp&, nimbra::CommandRequest& request, const CommandArgs& args);
void foreground_window(nimbra::HostApp&, nimbra::CommandRequest& request, const CommandArgs&);
void clean_memory(nimbra::HostApp&, nimbra::CommandRequest& request, const CommandArgs&);
void windows_ducking_preference(nimbra::HostApp&, nimbra::CommandRequest& request, const CommandArgs&);
void disable_windows_ducking(nimbra::HostApp&, nimbra::CommandRequest& request, const CommandArgs&);
void open_windows_sound_settings(nimbra::HostApp&, nimbra::CommandRequest& request, const CommandArgs&);
void host_platform(nimbra::HostApp&, nimbra::CommandRequest& request, const CommandArgs&);

// The ducking value in the output of "reg query": the first blank-separated
// piece starting "0x", read as base-16 u32; 1 when there is none or it does
// not read.
std::uint32_t ducking_value_from(const std::string& output);

// The rejection of a "reg add" that ended with this exit code.
std::string reg_add_failure(std::uint32_t exit_code);

}  // namespace corvane
