#include "shell_page.h"

#include <QWebEngineSettings>
#include <cstdio>

#include "nimbra/context.h"
#include "nimbra/origins.h"
#include "page_bridge.h"

namespace nimbra {

ShellPage::ShellPage(QWebEngineProfile* profile, std::string label, QObject* parent)
    : QWebEnginePage(profile, parent), label_(std::move(label)) {
  // The web view refuses a page's clipboard writes, even on a click, unless this setting is on. Only our own
  // pages get it, and only for writing: reading the clipboard stays refused to every page.
  settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
  QObject::connect(this, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
    settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard,
                             PageBridge::origin_of(url) == kAppOrigin);
    check_arrival(url);
  });
}

bool ShellPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) {
  // Only the host's own loads (a window's address, set by the host) are typed.
  NavigationCause cause = type == NavigationTypeTyped ? NavigationCause::Host : NavigationCause::Page;
  std::string origin = PageBridge::origin_of(url);
  if (!navigation_allowed(origin, is_main_frame, cause)) {
    refuse(origin);
    return false;
  }
  if (is_main_frame) {
    if (origin != kAppOrigin) host_chosen_origin_ = origin;
    if (on_navigation_started) on_navigation_started(url);
  }
  return true;
}

void ShellPage::refuse(const std::string& origin) const {
  // The origin alone: the rest of an address may carry a secret.
  std::fprintf(stderr, "nimbra: window %s stays on the app origin: refused a navigation to %s\n", label_.c_str(),
               origin.c_str());
}

void ShellPage::check_arrival(const QUrl& url) {
  std::string origin = PageBridge::origin_of(url);
  if (origin == kAppOrigin) {
    last_app_page_ = url;
    return;
  }
  if (origin == host_chosen_origin_ || last_app_page_.isEmpty()) return;
  refuse(url.scheme() == "about" ? url.toString(QUrl::RemoveFragment | QUrl::RemoveQuery).toStdString() : origin);
  setUrl(last_app_page_);
}

}  // namespace nimbra
