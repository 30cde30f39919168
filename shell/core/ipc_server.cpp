#include "nimbra/ipc_server.h"

#include <httplib.h>

#include <algorithm>
#include <future>
#include <vector>

#include "nimbra/core.h"
#include "nimbra/random.h"

namespace nimbra {

namespace {

constexpr const char* kInvokePrefix = "/invoke/";
constexpr std::uint64_t kMaxBody = std::uint64_t{1} << 30;
constexpr const char* kAllowedHeaders = "x-nimbra-token, x-export-id, x-position, content-type";

void allow_app_origin(httplib::Response& response) {
  response.set_header("Access-Control-Allow-Origin", kAppOrigin);
  response.set_header("Access-Control-Expose-Headers", IpcServer::kAnswerHeader);
  response.set_header("Vary", "Origin");
}

void refuse(httplib::Response& response, int status, const std::string& why) {
  response.status = status;
  response.set_content(why, "application/octet-stream");
}

}  // namespace

IpcServer::IpcServer(std::weak_ptr<AppCore> core) : core_(std::move(core)) {}

IpcServer::~IpcServer() {
  if (server_) server_->stop();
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
  server_ = std::make_unique<httplib::Server>();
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
    // Straight into the command's buffer: no second copy of a large body.
    Bytes body;
    body.reserve(std::min<std::uint64_t>(request.get_header_value<std::uint64_t>("Content-Length"), kMaxBody));
    read_content([&body](const char* data, std::size_t length) {
      body.insert(body.end(), data, data + length);
      return true;
    });
    std::vector<Header> headers;
    for (const auto& [name, value] : request.headers) {
      if (name != kTokenHeader) headers.push_back(Header{name, value});
    }
    auto answer = std::make_shared<std::promise<Answer>>();
    auto result = answer->get_future();
    std::string name = httplib::detail::decode_url(request.matches[1], false);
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
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  return Status::success();
}

}  // namespace nimbra
