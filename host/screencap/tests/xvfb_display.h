#pragma once

// Include gtest before this header: Xlib's macros (None, Bool, Status) break
// it.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/tests/child_program.h"

namespace corvane::screencap {

// An X server of our own, 1280 × 720 with a black root, split into two RandR
// monitors side by side (640 × 720, 169 mm wide: 96 pixels per inch).
class XvfbDisplay {
 public:
  XvfbDisplay() {
    int ends[2];
    if (pipe(ends) != 0) return;
    server_ = start_program(
        {"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0", "1280x720x24", "-br", "-nolisten", "tcp"},
        ends[1]);
    close(ends[1]);
    char number[16] = {};
    if (read(ends[0], number, sizeof number - 1) <= 0) return;
    close(ends[0]);
    name_ = ":" + std::string(number, strcspn(number, "\n"));
    setenv("DISPLAY", name_.c_str(), 1);
    display_ = XOpenDisplay(name_.c_str());
    if (display_) split_into_two_monitors();
  }
  ~XvfbDisplay() {
    if (display_) XCloseDisplay(display_);
    if (server_ > 0) stop_program(server_);
  }

  Display* display() const { return display_; }

 private:
  void split_into_two_monitors() {
    // The left monitor takes the server's one output, which would otherwise
    // be listed as a monitor of its own.
    XRRScreenResources* resources = XRRGetScreenResources(display_, DefaultRootWindow(display_));
    for (int i = 0; i < 2; ++i) {
      bool with_output = i == 0 && resources && resources->noutput > 0;
      XRRMonitorInfo* monitor = XRRAllocateMonitor(display_, with_output ? 1 : 0);
      if (with_output) monitor->outputs[0] = resources->outputs[0];
      monitor->name = XInternAtom(display_, i == 0 ? "LEFT" : "RIGHT", False);
      monitor->x = i * 640;
      monitor->width = 640;
      monitor->height = 720;
      monitor->mwidth = 169;
      monitor->mheight = 190;
      XRRSetMonitor(display_, DefaultRootWindow(display_), monitor);
      XRRFreeMonitors(monitor);
    }
    if (resources) XRRFreeScreenResources(resources);
    XSync(display_, False);
  }

  pid_t server_ = -1;
  std::string name_;
  Display* display_ = nullptr;
};

}  // namespace corvane::screencap
