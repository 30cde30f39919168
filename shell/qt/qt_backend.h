#pragma once

#include <QPointer>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "nimbra/backend.h"
#include "nimbra/ipc_server.h"

class QApplication;
class QWebEngineProfile;

namespace nimbra {

class PageBridge;
class QtTray;
class ShellView;

// The Qt WebEngine backend: top-level web views on a shared profile, the app
// scheme, and a web channel per page.
class QtBackend : public Backend {
 public:
  // Registers the app scheme and creates the Qt application; `argc` must
  // outlive the backend. Chromium switches on the command line (such as
  // --remote-debugging-port) reach the web engine.
  static std::shared_ptr<QtBackend> create(int& argc, char** argv);
  ~QtBackend() override;

  void attach(std::weak_ptr<AppCore> core) override;
  Expected<std::shared_ptr<NativeWindow>> create_window(const WindowOptions& options) override;
  void post_to_main(std::function<void()> fn) override;
  int run_loop() override;
  void exit_loop(int code) override;
  void deliver_event(int page_id, const std::string& name, const Json& payload) override;
  std::vector<Monitor> monitors() override;
  Status open_url(const std::string& url) override;
  Status reveal_path(const std::filesystem::path& path) override;
  void show_dialog(const DialogRequest& request, std::function<void(DialogAnswer)> done) override;
  Expected<std::shared_ptr<NativeTray>> create_tray(const TrayOptions& options) override;
  void shut_down() override;

 private:
  QtBackend() = default;
  Expected<QWebEngineProfile*> profile();
  // `shaped`: the page also sends the boxes it paints, for a translucent window's shape.
  std::string page_script(const std::string& label, IpcServer& ipc, const Json& page_config, bool shaped) const;

  std::unique_ptr<QApplication> app_;
  std::weak_ptr<AppCore> core_;
  QWebEngineProfile* profile_ = nullptr;
  std::map<int, QPointer<PageBridge>> pages_;
  std::vector<QPointer<ShellView>> views_;
  std::vector<std::shared_ptr<QtTray>> trays_;
  std::atomic<bool> exit_requested_{false};
  std::atomic<int> exit_code_{0};
};

}  // namespace nimbra
