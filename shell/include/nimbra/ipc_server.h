#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "nimbra/result.h"

namespace httplib {
class Server;
}

namespace nimbra {

class AppCore;

// The loopback endpoint for raw byte bodies: pages POST bytes to
// /invoke/<command> with their page token; the answer comes back in the
// response. Only the app origin with a known token gets through, and the
// check happens before the body is read. The token also tells which window
// is calling, so the page never names its own label.
class IpcServer {
 public:
  static constexpr const char* kTokenHeader = "x-nimbra-token";
  static constexpr const char* kAnswerHeader = "x-nimbra-answer";

  explicit IpcServer(std::weak_ptr<AppCore> core);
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
  std::optional<std::string> label_of(const std::string& token) const;

  std::weak_ptr<AppCore> core_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> page_labels_;
};

}  // namespace nimbra
