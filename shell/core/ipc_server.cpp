#include "nimbra/ipc_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <list>
#include <set>
#include <vector>

#include "nimbra/core.h"
#include "nimbra/json.h"
#include "nimbra/random.h"

namespace nimbra {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kInvokePrefix = "/invoke/";
constexpr std::uint64_t kMaxBody = std::uint64_t{1} << 30;
constexpr const char* kAllowedHeaders = "x-nimbra-token, x-export-id, x-position, x-fs-path, x-fs-append, content-type";

void allow_app_origin(httplib::Response& response) {
  response.set_header("Access-Control-Allow-Origin", kAppOrigin);
  response.set_header("Access-Control-Expose-Headers", IpcServer::kAnswerHeader);
  response.set_header("Vary", "Origin");
}

void refuse(httplib::Response& response, int status, const std::string& why) {
  response.status = status;
  response.set_content(why, "application/octet-stream");
}

int milliseconds_until(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

bool wait_for(int fd, short events, int timeout_ms) {
  pollfd ready{fd, events, 0};
  int result;
  do {
    result = ::poll(&ready, 1, timeout_ms);
  } while (result < 0 && errno == EINTR);
  return result == 1 && (ready.revents & (events | POLLHUP | POLLERR)) != 0;
}

// One connection with the bounds the library does not keep itself: a
// request's line and headers must arrive whole, within a size and a time,
// before anything else happens; a body may pause only so long between
// pieces. Reads are buffered, since the library reads headers a byte at a
// time.
class BoundedStream : public httplib::Stream {
 public:
  BoundedStream(int fd, const IpcLimits& limits) : fd_(fd), limits_(limits) {}

  // The next request starts: it has the header time, counted from now, for
  // its line and headers, idle time before it included.
  void begin_request() {
    in_headers_ = true;
    header_bytes_ = 0;
    header_deadline_ = Clock::now() + limits_.header_time;
  }
  void end_headers(std::uint64_t body_length) {
    in_headers_ = false;
    body_length_ = body_length;
    body_read_ = 0;
  }
  // Whether the connection can carry another request: its last one was
  // read to its end, headers and body.
  bool request_consumed() const { return !in_headers_ && body_read_ >= body_length_; }

  bool is_readable() const override { return begin_ < end_ || wait_for(fd_, POLLIN, read_timeout_ms()); }
  bool is_writable() const override { return wait_for(fd_, POLLOUT, limits_.write_timeout_ms()); }

  ssize_t read(char* ptr, size_t size) override {
    if (begin_ == end_ && !fill()) return -1;
    std::size_t n = std::min(size, end_ - begin_);
    if (in_headers_ && (header_bytes_ += n) > limits_.max_header_bytes) return -1;
    if (!in_headers_) body_read_ += n;
    std::memcpy(ptr, buffer_ + begin_, n);
    begin_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    ssize_t sent;
    do {
      sent = ::send(fd_, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { address_of(::getpeername, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { address_of(::getsockname, ip, port); }
  socket_t socket() const override { return fd_; }

 private:
  int read_timeout_ms() const { return in_headers_ ? milliseconds_until(header_deadline_) : limits_.read_timeout_ms(); }

  bool fill() {
    if (!wait_for(fd_, POLLIN, read_timeout_ms())) return false;
    ssize_t n;
    do {
      n = ::recv(fd_, buffer_, sizeof(buffer_), 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    begin_ = 0;
    end_ = static_cast<std::size_t>(n);
    return true;
  }

  template <class Get>
  void address_of(Get get, std::string& ip, int& port) const {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    char text[INET_ADDRSTRLEN] = "";
    if (get(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0 && address.sin_family == AF_INET) {
      ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
      port = ntohs(address.sin_port);
    }
    ip = text;
  }

  int fd_;
  const IpcLimits& limits_;
  char buffer_[16 * 1024];
  std::size_t begin_ = 0, end_ = 0;
  bool in_headers_ = true;
  std::size_t header_bytes_ = 0;
  Clock::time_point header_deadline_;
  std::uint64_t body_length_ = 0, body_read_ = 0;
};

// A thread for every connection, so that connections which sit idle cannot
// hold back the page's own; the endpoint bounds how many are open at once.
class ConnectionThreads : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override {
    std::lock_guard lock(mutex_);
    threads_.remove_if([](Entry& entry) {
      if (!entry.done->load()) return false;
      entry.thread.join();
      return true;
    });
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
      threads_.push_back({std::thread([fn, done] {
                            fn();
                            *done = true;
                          }),
                          done});
    } catch (const std::system_error&) {
      // No thread to be had: the connection is served (or refused) here.
      fn();
    }
  }

  void shutdown() override {
    std::list<Entry> threads;
    {
      std::lock_guard lock(mutex_);
      threads.swap(threads_);
    }
    for (auto& entry : threads) entry.thread.join();
  }

 private:
  struct Entry {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex mutex_;
  std::list<Entry> threads_;
};

}  // namespace

// The library's server with our own connection loop over a bounded stream.
class IpcServer::BoundedServer : public httplib::Server {
 public:
  explicit BoundedServer(const IpcLimits& limits) : limits_(limits) {
    new_task_queue = [] { return new ConnectionThreads; };
  }

  // Ends every open connection; the server stops accepting first.
  void close_connections() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (int fd : connections_) ::shutdown(fd, SHUT_RDWR);
  }

 private:
  bool process_and_close_socket(socket_t fd) override {
    bool admitted;
    {
      std::lock_guard lock(mutex_);
      admitted = !stopping_ && connections_.size() < limits_.max_connections;
      if (admitted) connections_.insert(fd);
    }
    if (admitted) serve(fd);
    {
      std::lock_guard lock(mutex_);
      connections_.erase(fd);
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    return true;
  }

  void serve(int fd) {
    BoundedStream stream(fd, limits_);
    bool closed = false;
    for (std::size_t served = 1; !closed; ++served) {
      stream.begin_request();
      bool last = served >= keep_alive_max_count_;
      bool answered = process_request(stream, last, closed, [&stream](httplib::Request& request) {
        // A body that is not sent as a length is not ours: it is refused
        // unread, and the connection ends with it.
        bool sized = !request.has_header("Transfer-Encoding");
        stream.end_headers(sized ? request.get_header_value<std::uint64_t>("Content-Length") : kMaxBody + 1);
      });
      if (!answered || last || !stream.request_consumed()) return;
    }
  }

  const IpcLimits& limits_;
  std::mutex mutex_;
  std::set<int> connections_;
  bool stopping_ = false;
};

IpcServer::IpcServer(std::weak_ptr<AppCore> core, IpcLimits limits) : core_(std::move(core)), limits_(limits) {}

IpcServer::~IpcServer() {
  if (server_) {
    // The server takes a stop only once its thread listens: one asked for
    // earlier would be lost, and the listen would never end.
    while (thread_.joinable() && !server_->is_running() && !listen_ended_) std::this_thread::yield();
    server_->stop();
    server_->close_connections();
  }
  if (thread_.joinable()) thread_.join();
}

std::string IpcServer::register_page(const std::string& label) {
  std::string token = random_hex(32);
  std::lock_guard lock(mutex_);
  page_labels_[token] = label;
  return token;
}

void IpcServer::forget_page(const std::string& token) {
  std::lock_guard lock(mutex_);
  page_labels_.erase(token);
}

std::optional<std::string> IpcServer::label_of(const std::string& token) const {
  std::lock_guard lock(mutex_);
  auto found = page_labels_.find(token);
  if (found == page_labels_.end()) return std::nullopt;
  return found->second;
}

Status IpcServer::start() {
  server_ = std::make_unique<BoundedServer>(limits_);
  server_->set_tcp_nodelay(true);
  server_->set_keep_alive_max_count(100000);
  server_->set_payload_max_length(kMaxBody);

  // Everything is checked here, before the body is read: a plain text/plain
  // POST from any local web page reaches this port too.
  server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    std::string host = request.get_header_value("Host");
    bool host_ok = host == "127.0.0.1:" + std::to_string(port_) || host == "localhost:" + std::to_string(port_);
    if (!host_ok || request.get_header_value("Origin") != kAppOrigin) {
      refuse(response, 403, "forbidden");
      return httplib::Server::HandlerResponse::Handled;
    }
    allow_app_origin(response);
    if (request.method == "OPTIONS") {
      response.status = 204;
      response.set_header("Access-Control-Allow-Methods", "POST");
      response.set_header("Access-Control-Allow-Headers", kAllowedHeaders);
      response.set_header("Access-Control-Max-Age", "600");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (request.method != "POST" || request.path.rfind(kInvokePrefix, 0) != 0 ||
        !label_of(request.get_header_value(kTokenHeader))) {
      refuse(response, 403, "forbidden");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  server_->Post(R"(/invoke/(.+))", [this](const httplib::Request& request, httplib::Response& response,
                                          const httplib::ContentReader& read_content) {
    auto core = core_.lock();
    auto label = label_of(request.get_header_value(kTokenHeader));
    if (!core || !label || !core->get_window(*label)) {
      refuse(response, 403, "forbidden");
      return;
    }
    std::string name = httplib::detail::decode_url(request.matches[1], false);
    if (!is_valid_utf8(name)) {
      refuse(response, 400, "command name is not UTF-8");
      return;
    }
    // Straight into the command's buffer: no second copy of a large body.
    Bytes body;
    body.reserve(std::min<std::uint64_t>(request.get_header_value<std::uint64_t>("Content-Length"), kMaxBody));
    bool whole = read_content([&body](const char* data, std::size_t length) {
      body.insert(body.end(), data, data + length);
      return true;
    });
    // A body cut short is never run as if it were complete.
    if (!whole) {
      refuse(response, 400, "request body shorter than its Content-Length");
      return;
    }
    std::vector<Header> headers;
    for (const auto& [name, value] : request.headers) {
      if (name != kTokenHeader) headers.push_back(Header{name, value});
    }
    auto answer = std::make_shared<std::promise<Answer>>();
    auto result = answer->get_future();
    CommandRequest call{name,       *label,
                        kAppOrigin, std::move(body),
                        headers,    Reply(name, [answer](Answer a) { answer->set_value(std::move(a)); })};
    core->run_on_main(
        [core, call = std::make_shared<CommandRequest>(std::move(call))] { core->handle_invoke(std::move(*call)); });
    // Not held while waiting: this thread must never be the one that ends
    // the application.
    core.reset();
    Answer reply = result.get();
    if (auto* bytes = std::get_if<Bytes>(&reply)) {
      response.set_header(kAnswerHeader, "bytes");
      response.set_content(reinterpret_cast<const char*>(bytes->data()), bytes->size(), "application/octet-stream");
    } else if (auto* json = std::get_if<Json>(&reply)) {
      response.set_header(kAnswerHeader, "json");
      response.set_content(json->dump(-1, ' ', false, Json::error_handler_t::replace), "application/octet-stream");
    } else {
      response.status = 422;
      response.set_header(kAnswerHeader, "rejection");
      response.set_content(Json(std::get<Rejection>(reply).message).dump(), "application/octet-stream");
    }
  });

  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) return make_error("ipc endpoint: cannot listen on 127.0.0.1");
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    listen_ended_ = true;
  });
  return Status::success();
}

}  // namespace nimbra
