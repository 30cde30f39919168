#pragma once

#include <mutex>
#include <set>
#include <string>

#include "nimbra/json.h"
#include "nimbra/plugin.h"

namespace nimbra {

// Saves each window's size, position, maximised, visible, decorated and
// full-screen state in ".window-state.json" in the app config folder as the
// window starts to go, before its close changes it, and gives it back when a
// window of that label is created: all but its visibility, and its position
// only while that is on a monitor. Windows on the deny list are neither saved
// nor restored.
class WindowStatePlugin : public Plugin {
 public:
  static constexpr const char* kFileName = ".window-state.json";

  explicit WindowStatePlugin(std::set<std::string> denied);
  std::string name() const override { return "window-state"; }
  void initialize(HostApp& app) override;
  void adjust_window(HostApp& app, WindowOptions& options) override;
  void window_leaving(HostApp& app, Window& window) override;
  // filename, save_window_state and restore_state.
  bool handle(HostApp& app, const std::string& command, CommandRequest& request) override;

 private:
  void remember(Window& window);
  Status write(HostApp& app);

  std::set<std::string> denied_;
  std::mutex mutex_;
  Json saved_ = Json::object();
};

}  // namespace nimbra
