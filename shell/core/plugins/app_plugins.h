#pragma once

#include "nimbra/plugin.h"

namespace nimbra {

// The plug-ins every application has, added by the builder before its own.

// "event": pages emit events to every page or to the pages of one label.
// Listening is the page script's part.
class EventPlugin : public Plugin {
 public:
  std::string name() const override { return "event"; }
  bool handle(HostApp& app, const std::string& command, CommandRequest& request) override;
};

// "app": the application's name, version and identifier.
class AppInfoPlugin : public Plugin {
 public:
  std::string name() const override { return "app"; }
  bool handle(HostApp& app, const std::string& command, CommandRequest& request) override;
};

// "path": the named folders and path arithmetic.
class PathPlugin : public Plugin {
 public:
  std::string name() const override { return "path"; }
  bool handle(HostApp& app, const std::string& command, CommandRequest& request) override;
};

// "window": a window's queries and changes, by label (the caller's own
// window when no label is given).
class WindowPlugin : public Plugin {
 public:
  std::string name() const override { return "window"; }
  bool handle(HostApp& app, const std::string& command, CommandRequest& request) override;
};

// "webview": creates windows on the app's own pages and lists them.
class WebviewPlugin : public Plugin {
 public:
  std::string name() const override { return "webview"; }
  bool handle(HostApp& app, const std::string& command, CommandRequest& request) override;
};

}  // namespace nimbra
