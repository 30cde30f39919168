#include "dsn.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace corvane {

namespace {

constexpr const char* kPublicKey = "7c9e02fd6b1a4e3f8d5c0a9b6e2f1d47";
constexpr const char* kDefaultEndpoint = "reports.corvane.app";
constexpr const char* kProjectId = "14";

bool is_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_key_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

bool is_valid_port(std::string_view port) {
  if (!is_digits(port) || port.size() > 5) return false;
  int value = std::stoi(std::string(port));
  return value >= 1 && value <= 65535;
}

// A host name or bracketed IP literal, optionally followed by a port.
bool is_valid_authority(std::string_view authority) {
  bool bracketed = authority.starts_with('[');
  std::string_view host = authority;
  auto colon = authority.rfind(':');
  if (colon != std::string_view::npos && (!bracketed || colon > authority.find(']'))) {
    host = authority.substr(0, colon);
    if (!is_valid_port(authority.substr(colon + 1))) return false;
  }
  if (bracketed) return host.size() > 2 && host.back() == ']';
  return !host.empty() && host.find_first_of(":@[]") == std::string_view::npos;
}

}  // namespace

std::string Dsn::envelope_url() const { return scheme + "://" + host + path + "api/" + project_id + "/envelope/"; }

std::string Dsn::text() const { return scheme + "://" + public_key + "@" + host + path + project_id; }

nimbra::Expected<Dsn> parse_dsn(std::string_view text) {
  Dsn dsn;
  auto scheme_end = text.find("://");
  if (scheme_end == std::string_view::npos) return nimbra::make_error("no scheme");
  dsn.scheme = std::string(text.substr(0, scheme_end));
  if (dsn.scheme != "http" && dsn.scheme != "https") return nimbra::make_error("the scheme is not http or https");
  std::string_view rest = text.substr(scheme_end + 3);
  // The parts end up in a URL and a request header.
  if (std::any_of(rest.begin(), rest.end(),
                  [](char c) { return c == '?' || c == '#' || static_cast<unsigned char>(c) <= ' ' || c == 0x7f; })) {
    return nimbra::make_error("a query, fragment, blank or control character");
  }

  auto at = rest.find('@');
  auto first_slash = rest.find('/');
  if (at == std::string_view::npos || first_slash < at) return nimbra::make_error("no public key");
  std::string_view user = rest.substr(0, at);
  dsn.public_key = std::string(user.substr(0, user.find(':')));
  if (dsn.public_key.empty() || !std::all_of(dsn.public_key.begin(), dsn.public_key.end(), is_key_character)) {
    return nimbra::make_error("no valid public key");
  }

  std::string_view location = rest.substr(at + 1);
  auto slash = location.find('/');
  if (slash == std::string_view::npos) return nimbra::make_error("no project");
  std::string_view authority = location.substr(0, slash);
  if (!is_valid_authority(authority)) return nimbra::make_error("no valid host");
  dsn.host = std::string(authority);

  std::string_view path = location.substr(slash);
  auto last_slash = path.rfind('/');
  dsn.path = std::string(path.substr(0, last_slash + 1));
  dsn.project_id = std::string(path.substr(last_slash + 1));
  if (!is_digits(dsn.project_id)) return nimbra::make_error("no project");
  if (dsn.path.find("//") != std::string::npos) return nimbra::make_error("an empty path segment");
  return dsn;
}

std::string builtin_dsn() {
  const char* endpoint = std::getenv("CORVANE_REPORTS_HOST");
  std::string host = endpoint != nullptr && *endpoint != '\0' ? endpoint : kDefaultEndpoint;
  return std::string("https://") + kPublicKey + "@" + host + "/" + kProjectId;
}

}  // namespace corvane
