#pragma once

// Include gtest before this header: Xlib's macros (None, Bool, Status) break
// it.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <string>

#include "platform/tests/xvfb_server.h"

namespace corvane::screencap {

// An X server of our own, 1280 × 720 with a black root, split into two RandR
// monitors side by side (640 × 720, 169 mm wide: 96 pixels per inch).
class XvfbDisplay {
 public:
  XvfbDisplay() {
    if (server_.display()) split_into_two_monitors();
  }

  // Why the server is not there; empty when it is.
  const std::string& failure() const { return server_.failure(); }
  Display* display() const { return server_.display(); }
  const std::string& name() const { return server_.name(); }

 private:
  void split_into_two_monitors() {
    Display* display = server_.display();
    // The left monitor takes the server's one output, which would otherwise
    // be listed as a monitor of its own.
    XRRScreenResources* resources = XRRGetScreenResources(display, DefaultRootWindow(display));
    for (int i = 0; i < 2; ++i) {
      bool with_output = i == 0 && resources && resources->noutput > 0;
      XRRMonitorInfo* monitor = XRRAllocateMonitor(display, with_output ? 1 : 0);
      if (with_output) monitor->outputs[0] = resources->outputs[0];
      monitor->name = XInternAtom(display, i == 0 ? "LEFT" : "RIGHT", False);
      monitor->x = i * 640;
      monitor->width = 640;
      monitor->height = 720;
      monitor->mwidth = 169;
      monitor->mheight = 190;
      XRRSetMonitor(display, DefaultRootWindow(display), monitor);
      XRRFreeMonitors(monitor);
    }
    if (resources) XRRFreeScreenResources(resources);
    XSync(display, False);
  }

  XvfbServer server_{{"-screen", "0", "1280x720x24", "-br"}};
};

}  // namespace corvane::screencap
