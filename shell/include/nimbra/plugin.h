#pragma once

#include <string>

#include "nimbra/command.h"
#include "nimbra/window.h"

namespace nimbra {

class HostApp;

// A shell plug-in. Pages call its commands as "plugin:" + name + "|" + command.
class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string name() const = 0;
  // Called once when the application is built, before the setup hook.
  virtual void initialize(HostApp&) {}
  // May change the options of a window about to be created.
  virtual void adjust_window(HostApp&, WindowOptions&) {}
  // The window starts to go, once: it still shows as the member left it,
  // before anything of its close (a hold that hides it) has changed it.
  virtual void window_leaving(HostApp&, Window&) {}
  // The window is about to be destroyed.
  virtual void window_closing(HostApp&, Window&) {}
  // Returns true when it took the request; `command` is the part after "|".
  virtual bool handle(HostApp&, const std::string& /*command*/, CommandRequest&) { return false; }
  // The event loop has ended and the exit event has been handled.
  virtual void loop_ended(HostApp&) {}
};

}  // namespace nimbra
