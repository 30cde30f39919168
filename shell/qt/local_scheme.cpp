#include "local_scheme.h"

#include <QWebEngineUrlRequestJob>

namespace nimbra {

void register_local_scheme(const char* name, QWebEngineUrlScheme::Flags flags) {
  QWebEngineUrlScheme scheme(name);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(flags);
  QWebEngineUrlScheme::registerScheme(scheme);
}

bool refused_unless_local_get(QWebEngineUrlRequestJob* job) {
  if (job->requestMethod() == "GET" && job->requestUrl().host() == "localhost") return false;
  job->fail(QWebEngineUrlRequestJob::RequestDenied);
  return true;
}

}  // namespace nimbra
