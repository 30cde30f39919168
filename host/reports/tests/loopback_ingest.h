#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvane {

struct IngestRequest {
  std::string target;
  std::string auth;
  std::string content_type;
  std::string body;
};

// A stand-in for the error-report service on 127.0.0.1: it takes every POST,
// remembers it, and answers `status` (with `retry_after` seconds, if set).
class LoopbackIngest {
 public:
  explicit LoopbackIngest(int status = 200, int retry_after = 0) {
    server_.Post(".*", [this, status, retry_after](const httplib::Request& request, httplib::Response& response) {
      {
        std::lock_guard lock(mutex_);
        requests_.push_back({request.target, request.get_header_value("X-Sentry-Auth"),
                             request.get_header_value("Content-Type"), request.body});
      }
      received_.notify_all();
      response.status = status;
      if (retry_after > 0) response.set_header("Retry-After", std::to_string(retry_after));
      response.set_content("{}", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Stopping a server that has not begun to listen would leave it running.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !server_.is_running() && std::chrono::steady_clock::now() < until;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~LoopbackIngest() {
    server_.stop();
    thread_.join();
  }

  int port() const { return port_; }
  std::string dsn(const std::string& key = "7c9e02fd6b1a4e3f8d5c0a9b6e2f1d47") const {
    return "http://" + key + "@127.0.0.1:" + std::to_string(port_) + "/14";
  }

  // Every request so far once there are at least `count`, or after `timeout`.
  std::vector<IngestRequest> wait_for(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    received_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
    return requests_;
  }

 private:
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable received_;
  std::vector<IngestRequest> requests_;
};

}  // namespace corvane
