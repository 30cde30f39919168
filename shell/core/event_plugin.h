#pragma once

#include "nimbra/plugin.h"

namespace nimbra {

// The built-in "event" plug-in: pages emit events to every page or to the
// pages of one label through the host. Listening is the page script's part.
class EventPlugin : public Plugin {
 public:
  std::string name() const override { return "event"; }
  bool handle(HostApp& app, const std::string& command, CommandRequest& request) override;
};

}  // namespace nimbra
