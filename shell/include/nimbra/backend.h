#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "nimbra/dialogs.h"
#include "nimbra/events.h"
#include "nimbra/result.h"
#include "nimbra/tray.h"
#include "nimbra/window.h"

namespace nimbra {

class AppCore;

// What a display backend (Qt, or the in-memory fake) gives the shell core.
// The backend calls back into the core on its main thread for page commands,
// close requests, destroyed windows and page loads.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual void attach(std::weak_ptr<AppCore> core) = 0;
  virtual Expected<std::shared_ptr<NativeWindow>> create_window(const WindowOptions& options) = 0;
  // Runs the function on the main thread, soon; callable from any thread.
  virtual void post_to_main(std::function<void()> fn) = 0;
  // Runs the event loop until exit_loop; answers the exit code.
  virtual int run_loop() = 0;
  virtual void exit_loop(int code) = 0;
  // Sends an event to one page; callable from any thread.
  virtual void deliver_event(int page_id, const std::string& name, const Json& payload) = 0;
  // The displays, the primary one first.
  virtual std::vector<Monitor> monitors() = 0;
  // Hands a URL to the system's handler for its scheme.
  virtual Status open_url(const std::string& url) = 0;
  // Shows the file in the system's file manager.
  virtual Status reveal_path(const std::filesystem::path& path) = 0;
  // Shows a native dialog without blocking; `done` runs on the main thread.
  virtual void show_dialog(const DialogRequest& request, std::function<void(DialogAnswer)> done) = 0;
  // Puts an icon with its menu into the desktop's tray; on the main thread.
  virtual Expected<std::shared_ptr<NativeTray>> create_tray(const TrayOptions& options) = 0;
  // The loop has ended for good: windows, pages and the toolkit go now, on
  // the main thread, even while other threads still hold the application.
  // Work they post after this is dropped.
  virtual void shut_down() = 0;
};

}  // namespace nimbra
