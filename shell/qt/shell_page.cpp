#include "shell_page.h"

#include <cstdio>

#include "nimbra/origins.h"
#include "page_bridge.h"

namespace nimbra {

ShellPage::ShellPage(QWebEngineProfile* profile, std::string label, QObject* parent)
    : QWebEnginePage(profile, parent), label_(std::move(label)) {}

bool ShellPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) {
  // Only the host's own loads (a window's address, set by the host) are typed.
  NavigationCause cause = type == NavigationTypeTyped ? NavigationCause::Host : NavigationCause::Page;
  std::string origin = PageBridge::origin_of(url);
  if (navigation_allowed(origin, is_main_frame, cause)) return true;
  // The origin alone: the rest of an address may carry a secret.
  std::fprintf(stderr, "nimbra: window %s stays on the app origin: refused a navigation to %s\n", label_.c_str(),
               origin.c_str());
  return false;
}

}  // namespace nimbra
