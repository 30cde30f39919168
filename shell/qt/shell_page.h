#pragma once

#include <QUrl>
#include <QWebEnginePage>
#include <functional>
#include <string>

namespace nimbra {

// The page of one window: it keeps its top-level document on the app
// origin, whatever the page's links and scripts ask for.
class ShellPage : public QWebEnginePage {
 public:
  ShellPage(QWebEngineProfile* profile, std::string label, QObject* parent);

  // Called as a top-level navigation is let start, before any of it reaches
  // the page.
  std::function<void(const QUrl&)> on_navigation_started;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;

 private:
  void refuse(const std::string& origin) const;
  // The engine lets some documents in without asking (about:blank among
  // them): such a document is sent back to the window's last app page.
  void check_arrival(const QUrl& url);

  std::string label_;
  QUrl last_app_page_;
  // The origin of the last document of another origin the host itself asked for.
  std::string host_chosen_origin_;
};

}  // namespace nimbra
