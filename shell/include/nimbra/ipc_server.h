#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "nimbra/result.h"

namespace nimbra {

class AppCore;

// The bounds of the endpoint's connections. Until a request's line and
// headers are in, a connection has not shown a page token, so that part is
// held to a size and a time; bodies come only from token holders and may
// pause for the read timeout between pieces.
struct IpcLimits {
  std::size_t max_header_bytes = 64 * 1024;
  // From a connection's start, or the end of its previous request, to the
  // end of the next request's headers; an idle connection ends after it.
  std::chrono::milliseconds header_time{10000};
  std::chrono::milliseconds read_timeout{5000};
  std::chrono::milliseconds write_timeout{5000};
  // Connections open at once, each on a thread of its own.
  std::size_t max_connections = 256;

  int read_timeout_ms() const { return static_cast<int>(read_timeout.count()); }
  int write_timeout_ms() const { return static_cast<int>(write_timeout.count()); }
};

// The loopback endpoint for raw byte bodies: pages POST bytes to
// /invoke/<command> with their page token; the answer comes back in the
// response. Only the app origin with a known token gets through, and the
// check happens before the body is read. The token also tells which window
// is calling, so the page never names its own label.
class IpcServer {
 public:
  static constexpr const char* kTokenHeader = "x-nimbra-token";
  static constexpr const char* kAnswerHeader = "x-nimbra-answer";

  explicit IpcServer(std::weak_ptr<AppCore> core, IpcLimits limits = {});
  ~IpcServer();
  IpcServer(const IpcServer&) = delete;
  IpcServer& operator=(const IpcServer&) = delete;

  Status start();
  int port() const { return port_; }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // A new token for a page of this window label.
  std::string register_page(const std::string& label);
  // The token stops working: its page has gone or left the app origin.
  void forget_page(const std::string& token);

 private:
  class BoundedServer;

  std::optional<std::string> label_of(const std::string& token) const;

  std::weak_ptr<AppCore> core_;
  IpcLimits limits_;
  std::unique_ptr<BoundedServer> server_;
  std::thread thread_;
  std::atomic<bool> listen_ended_{false};
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> page_labels_;
};

}  // namespace nimbra
