#include "local_scheme.h"

#include <QWebEngineUrlRequestJob>

#include "nimbra/origins.h"
#include "page_bridge.h"

namespace nimbra {

void register_local_scheme(const char* name, QWebEngineUrlScheme::Flags flags) {
  QWebEngineUrlScheme scheme(name);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(flags);
  QWebEngineUrlScheme::registerScheme(scheme);
}

bool refused_unless_ours(QWebEngineUrlRequestJob* job) {
  // The host's own loads have no initiator; an opaque origin arrives as "null".
  QUrl initiator = job->initiator();
  std::string from = initiator.isEmpty() ? "" : PageBridge::origin_of(initiator);
  if (job->requestMethod() == "GET" && job->requestUrl().host() == "localhost" && scheme_request_allowed(from)) {
    return false;
  }
  // Denied answers "403 Forbidden".
  job->fail(QWebEngineUrlRequestJob::RequestDenied);
  return true;
}

}  // namespace nimbra
