#include "curl_transport.h"

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <thread>

namespace corvane {

namespace {

using Clock = std::chrono::steady_clock;

// Beyond this many waiting envelopes new ones are dropped, so a service that
// cannot be reached never makes the host's memory grow.
constexpr std::size_t kMaxQueued = 30;
constexpr long kConnectTimeoutSeconds = 10;
constexpr long kTransferTimeoutSeconds = 30;
constexpr std::chrono::seconds kDefaultRetryAfter{60};

const char* first_set(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

std::string proxy_for(const std::string& scheme) {
  const char* plain = first_set({"HTTP_PROXY", "http_proxy"});
  if (scheme == "https") {
    if (const char* secure = first_set({"HTTPS_PROXY", "https_proxy"})) return secure;
  }
  return plain != nullptr ? plain : "";
}

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The process may exit while our thread is still sending, and the host
    // does not wait for it; OpenSSL's exit-time cleanup would then free the
    // state that send is using.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

class CurlTransport final : public ReportTransport {
 public:
  CurlTransport(const Dsn& dsn, const std::string& client)
      : url_(dsn.envelope_url()),
        auth_header_("X-Sentry-Auth: Sentry sentry_version=7, sentry_client=" + client +
                     ", sentry_key=" + dsn.public_key),
        user_agent_(client),
        proxy_(proxy_for(dsn.scheme)) {
    init_curl_once();
    thread_ = std::thread([this] { run(); });
  }

  ~CurlTransport() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  void send(std::string envelope) override {
    {
      std::lock_guard lock(mutex_);
      if (stopping_ || queue_.size() >= kMaxQueued) return;
      queue_.push_back(std::move(envelope));
    }
    wake_.notify_all();
  }

  bool flush(std::chrono::milliseconds timeout) override {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, timeout, [this] { return queue_.empty() && !sending_; });
  }

 private:
  void run() {
    pthread_setname_np(pthread_self(), "reports-send");
    // One handle for the whole run keeps the connection open between sends.
    CURL* curl = curl_easy_init();
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) break;
      std::string body = std::move(queue_.front());
      queue_.pop_front();
      sending_ = true;
      lock.unlock();
      if (curl != nullptr && Clock::now() >= blocked_until_) post(curl, body);
      lock.lock();
      sending_ = false;
      idle_.notify_all();
    }
    if (curl != nullptr) curl_easy_cleanup(curl);
  }

  void post(CURL* curl, const std::string& body) {
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-sentry-envelope");
    headers = curl_slist_append(headers, auth_header_.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, user_agent_.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    // An empty proxy switches off libcurl's own reading of the environment,
    // which knows only some of the variables we honour.
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy_.c_str());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    // Lets a closing transport end a slow send at once.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(
        curl, CURLOPT_XFERINFOFUNCTION, +[](void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
          return static_cast<CurlTransport*>(self)->stopping_.load() ? 1 : 0;
        });
    CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The service asks clients that send too much to pause; what would be
    // sent meanwhile is dropped.
    if (result == CURLE_OK && status == 429) {
      curl_off_t retry_after = 0;
      curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retry_after);
      blocked_until_ = Clock::now() + (retry_after > 0 ? std::chrono::seconds(retry_after) : kDefaultRetryAfter);
    }
    curl_slist_free_all(headers);
  }

  const std::string url_;
  const std::string auth_header_;
  const std::string user_agent_;
  const std::string proxy_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::string> queue_;
  bool sending_ = false;
  std::atomic<bool> stopping_ = false;
  // Only the sending thread reads and writes this.
  Clock::time_point blocked_until_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<ReportTransport> make_curl_transport(const Dsn& dsn, const std::string& client) {
  return std::make_unique<CurlTransport>(dsn, client);
}

}  // namespace corvane
