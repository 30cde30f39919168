#pragma once

#include "nimbra/app.h"

namespace corvane {

// Every page that starts loading gets the web view's own shortcuts switched off.
void on_page_load(nimbra::Window& window, const nimbra::PageLoadEvent& event);

void harden_webview_settings(nimbra::WebView& web_view);

// Lets the main window's app pages use the microphone without a prompt.
void grant_microphone_permission(nimbra::WebView& web_view);

// Allows the microphone to pages of our own origin; everything else is left
// to the web view.
nimbra::PermissionAnswer on_permission_requested(nimbra::Permission permission, const std::string& origin);

}  // namespace corvane
