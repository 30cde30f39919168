#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nimbra/command.h"
#include "nimbra/result.h"

namespace corvane {

// One GET of the updater. The page's headers carry the member's bearer
// token, so they go only to the trusted origin (the service's), checked
// again at every redirect: the updater follows redirects itself.
struct UpdateRequest {
  std::string url;
  std::vector<nimbra::Header> headers;
  std::string trusted_origin;
};

struct DownloadHandlers {
  // The length of the answer, when the server gave one.
  std::function<void(std::optional<std::uint64_t>)> started;
  // A piece of the answer; a failure ends the download with its text.
  std::function<nimbra::Status(std::string_view)> received;
};

// "scheme://host:port" of a URL, with the scheme's default port filled in;
// empty when the text is not a URL.
std::string origin_of(const std::string& url);

// Whether a redirect from `from` may be followed to `to`: never out of
// https, so that nobody on the way can answer in the service's place.
bool redirect_allowed(const std::string& from, const std::string& to);

// The whole answer, refused as soon as its length or the bytes received pass
// `largest`: a server cannot make the program hold more than that.
nimbra::Expected<std::string> fetch_text(const UpdateRequest& request, std::uint64_t largest);
nimbra::Status fetch_stream(const UpdateRequest& request, const DownloadHandlers& handlers);

}  // namespace corvane
