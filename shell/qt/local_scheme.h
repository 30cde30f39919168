#pragma once

#include <QWebEngineUrlScheme>

class QWebEngineUrlRequestJob;

namespace nimbra {

// Registers a scheme of our own with the host "localhost"; must run before
// the Qt application exists.
void register_local_scheme(const char* name, QWebEngineUrlScheme::Flags flags);

// Our schemes answer GET requests for the host "localhost" only, made by
// the host or a page of the app origin; anything else is failed here and
// true is returned.
bool refused_unless_ours(QWebEngineUrlRequestJob* job);

}  // namespace nimbra
