#include "updater/update_http.h"

#include <curl/curl.h>

#include <memory>

namespace corvane {

namespace {

constexpr int kMaxRedirects = 5;
constexpr long kConnectTimeoutSeconds = 30;
// A stalled transfer ends; a slow but moving one may take as long as it needs.
constexpr long kLowSpeedSeconds = 60;

struct Transfer {
  CURL* curl = nullptr;
  const DownloadHandlers* handlers = nullptr;
  bool started = false;
  nimbra::Status failure;

  long status() const {
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    return code;
  }

  void start() {
    if (started) return;
    started = true;
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    handlers->started(length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
  }
};

bool redirected(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  long status = transfer->status();
  // The bodies of redirects and error answers are not the package.
  if (redirected(status) || status < 200 || status >= 300) return size * count;
  transfer->start();
  transfer->failure = transfer->handlers->received(std::string_view(data, size * count));
  return transfer->failure ? size * count : 0;
}

void init_curl_once() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

}  // namespace

std::string origin_of(const std::string& url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return "";
  std::string origin;
  for (auto [part, flags, separator] : {std::tuple{CURLUPART_SCHEME, 0u, "://"},
                                        {CURLUPART_HOST, 0u, ":"},
                                        {CURLUPART_PORT, unsigned(CURLU_DEFAULT_PORT), ""}}) {
    char* text = nullptr;
    if (curl_url_get(parsed.get(), part, &text, flags) != CURLUE_OK) return "";
    origin += text;
    origin += separator;
    curl_free(text);
  }
  return origin;
}

bool redirect_allowed(const std::string& from, const std::string& to) {
  std::string target = origin_of(to);
  if (target.empty()) return false;
  return !origin_of(from).starts_with("https://") || target.starts_with("https://");
}

nimbra::Status fetch_stream(const UpdateRequest& request, const DownloadHandlers& handlers) {
  init_curl_once();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return nimbra::make_error("updater: no HTTP client");
  std::string url = request.url;
  for (int hop = 0; hop <= kMaxRedirects; ++hop) {
    curl_slist* headers = nullptr;
    std::string origin = origin_of(url);
    if (origin.empty()) return nimbra::make_error("updater: not a URL: " + url);
    if (origin == request.trusted_origin) {
      for (const auto& header : request.headers) {
        headers = curl_slist_append(headers, (header.name + ": " + header.value).c_str());
      }
    }
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> header_list(headers, curl_slist_free_all);
    Transfer transfer{curl.get(), &handlers, false, nimbra::Status::success()};
    curl_easy_reset(curl.get());
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
    CURLcode result = curl_easy_perform(curl.get());
    if (!transfer.failure) return transfer.failure;
    if (result != CURLE_OK) return nimbra::make_error("updater: " + url + ": " + curl_easy_strerror(result));
    long status = transfer.status();
    if (redirected(status)) {
      char* location = nullptr;
      curl_easy_getinfo(curl.get(), CURLINFO_REDIRECT_URL, &location);
      if (location == nullptr) return nimbra::make_error("updater: " + url + ": a redirect without a location");
      if (!redirect_allowed(url, location)) {
        return nimbra::make_error("updater: " + url + " redirects out of https, to " + location);
      }
      url = location;
      continue;
    }
    if (status < 200 || status >= 300) {
      return nimbra::make_error("updater: " + url + " answered HTTP " + std::to_string(status));
    }
    transfer.start();
    return nimbra::Status::success();
  }
  return nimbra::make_error("updater: too many redirects from " + request.url);
}

nimbra::Expected<std::string> fetch_text(const UpdateRequest& request, std::uint64_t largest) {
  std::string text;
  auto too_large = [&] {
    return nimbra::Status(nimbra::make_error("updater: " + request.url + " answered more than " +
                                             std::to_string(largest) + " bytes"));
  };
  nimbra::Status refused = nimbra::Status::success();
  nimbra::Status fetched = fetch_stream(
      request, {[&](std::optional<std::uint64_t> length) {
                  if (length && *length > largest) refused = too_large();
                },
                [&](std::string_view piece) {
                  if (!refused) return refused;
                  if (piece.size() > largest - text.size()) return too_large();
                  text += piece;
                  return nimbra::Status::success();
                }});
  if (!fetched) return nimbra::make_error(fetched.error());
  if (!refused) return nimbra::make_error(refused.error());
  return text;
}

}  // namespace corvane
