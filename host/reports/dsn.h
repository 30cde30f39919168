#pragma once

#include <string>
#include <string_view>

#include "nimbra/result.h"

namespace corvane {

// Where reports go and under which public key, read from a DSN of the form
// "scheme://public_key[:secret]@host[:port]/[path/]project". A secret key is
// accepted but dropped: the service no longer needs it and we never send it.
struct Dsn {
  std::string scheme;
  std::string public_key;
  // The host with its port when the DSN names one.
  std::string host;
  // What stands between the host and the project: "/" or "/prefix/".
  std::string path;
  std::string project_id;

  // The project's envelope endpoint.
  std::string envelope_url() const;
  // The DSN without a secret, as envelope headers carry it.
  std::string text() const;
};

nimbra::Expected<Dsn> parse_dsn(std::string_view text);

// The DSN reports go to unless SENTRY_DSN names another. Its host is the
// error-report service endpoint, $CORVANE_REPORTS_HOST when set.
std::string builtin_dsn();

}  // namespace corvane
