#pragma once

#include <QWebEnginePage>
#include <string>

namespace nimbra {

// The page of one window: it keeps its top-level document on the app
// origin, whatever the page's links and scripts ask for.
class ShellPage : public QWebEnginePage {
 public:
  ShellPage(QWebEngineProfile* profile, std::string label, QObject* parent);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;

 private:
  std::string label_;
};

}  // namespace nimbra
