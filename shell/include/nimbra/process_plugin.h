#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "nimbra/plugin.h"

namespace nimbra {

// The "process" plug-in: a page ends the program with an exit code, or
// restarts it with the arguments it was started with. A restart runs the
// program file found at `program`, read when the program started: after an
// update has replaced that file, "/proc/self/exe" still names the old image.
class ProcessPlugin : public Plugin {
 public:
  ProcessPlugin(std::vector<std::string> args, std::string program)
      : args_(std::move(args)), program_(std::move(program)) {}

  std::string name() const override { return "process"; }
  bool handle(HostApp& app, const std::string& command, CommandRequest& request) override;
  // After a restart request the program image starts over here; otherwise
  // this returns and the process ends as planned.
  void loop_ended(HostApp& app) override;

  bool restart_requested() const { return restart_requested_; }

 private:
  std::vector<std::string> args_;
  std::string program_;
  std::atomic<bool> restart_requested_{false};
};

}  // namespace nimbra
