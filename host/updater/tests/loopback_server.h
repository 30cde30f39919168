#pragma once

#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace corvane {

// An HTTP server on loopback that records the authorization header of every
// request it gets.
struct LoopbackServer {
  httplib::Server server;
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread;
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> seen;  // path, authorization

  LoopbackServer() {
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
      std::lock_guard lock(mutex);
      seen.emplace_back(request.path, request.get_header_value("Authorization"));
      return httplib::Server::HandlerResponse::Unhandled;
    });
  }
  void start() {
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  ~LoopbackServer() {
    server.stop();
    if (thread.joinable()) thread.join();
  }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port); }
  std::string authorization_of(const std::string& path) {
    std::lock_guard lock(mutex);
    for (const auto& [seen_path, authorization] : seen) {
      if (seen_path == path) return authorization;
    }
    return "(not asked)";
  }
};

}  // namespace corvane
