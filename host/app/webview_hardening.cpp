#include "app/webview_hardening.h"

namespace corvane {

void on_page_load(nimbra::Window& window, const nimbra::PageLoadEvent& event) {
  if (event.phase != nimbra::PageLoadPhase::Started) return;
  window.run_on_webview(harden_webview_settings);
}

void harden_webview_settings(nimbra::WebView& web_view) {
  // Form autofill and password saving do not exist in our web view: only the
  // shortcuts need switching off.
  web_view.disable_browser_shortcuts();
}

void grant_microphone_permission(nimbra::WebView& web_view) {
  web_view.on_permission_requested(on_permission_requested);
}

nimbra::PermissionAnswer on_permission_requested(nimbra::Permission permission, const std::string& origin) {
  // A link that navigated the main window elsewhere gets no microphone.
  if (permission == nimbra::Permission::Microphone && origin == nimbra::kAppOrigin) {
    return nimbra::PermissionAnswer::Allow;
  }
  return nimbra::PermissionAnswer::Default;
}

}  // namespace corvane
