#pragma once

#include <memory>
#include <string>

#include "dsn.h"
#include "report_transport.h"

namespace corvane {

// Sends envelopes over HTTP(S) with libcurl from one thread of its own,
// "reports-send". The proxies come from HTTP_PROXY / http_proxy (plain
// HTTP) and HTTPS_PROXY / https_proxy, else the plain-HTTP proxy (HTTPS),
// read once here; certificates are always verified.
std::unique_ptr<ReportTransport> make_curl_transport(const Dsn& dsn, const std::string& client);

}  // namespace corvane
