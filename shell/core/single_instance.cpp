#include "nimbra/single_instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>

#include "nimbra/app.h"

namespace nimbra {

namespace {

constexpr char kAck = '\n';

bool address_of(const std::filesystem::path& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  std::string text = path.string();
  if (text.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

int connect_to(const std::filesystem::path& path) {
  sockaddr_un address;
  if (!address_of(path, address)) return -1;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool write_all(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads up to the line break that ends a message.
std::string read_line(int fd) {
  std::string line;
  char c;
  while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

}  // namespace

SingleInstancePlugin::SingleInstancePlugin(std::vector<std::string> args, Callback callback)
    : args_(std::move(args)), callback_(std::move(callback)) {}

SingleInstancePlugin::~SingleInstancePlugin() {
  stopping_ = true;
  if (server_ >= 0) ::shutdown(server_, SHUT_RDWR);
  if (listener_.joinable()) listener_.join();
  if (server_ >= 0) {
    ::close(server_);
    std::error_code ignored;
    std::filesystem::remove(socket_, ignored);
  }
}

std::filesystem::path SingleInstancePlugin::socket_path(const std::string& identifier) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::filesystem::path folder =
      runtime != nullptr && std::filesystem::path(runtime).is_absolute()
          ? std::filesystem::path(runtime)
          : std::filesystem::temp_directory_path() / ("nimbra-" + std::to_string(::getuid()));
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
  return folder / (identifier + ".instance");
}

bool SingleInstancePlugin::hand_over(const std::filesystem::path& socket, const std::vector<std::string>& args,
                                     const std::string& cwd) {
  int fd = connect_to(socket);
  if (fd < 0) return false;
  bool delivered = write_all(fd, Json{{"args", args}, {"cwd", cwd}}.dump() + "\n");
  char ack = 0;
  // The running instance answers once its callback has returned.
  delivered = delivered && ::read(fd, &ack, 1) == 1 && ack == kAck;
  ::close(fd);
  return delivered;
}

void SingleInstancePlugin::initialize(HostApp& app) {
  socket_ = socket_path(app.context().identifier);
  std::error_code error;
  std::string cwd = std::filesystem::current_path(error).string();
  if (hand_over(socket_, args_, cwd)) std::exit(0);

  // Nobody answered: a socket file left by a run that crashed is stale.
  std::filesystem::remove(socket_, error);
  sockaddr_un address;
  if (!address_of(socket_, address)) return;
  int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (server < 0) return;
  if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(server, 8) != 0) {
    ::close(server);
    return;
  }
  server_ = server;
  listener_ = std::thread([this, app, server] { listen(app, server); });
}

void SingleInstancePlugin::listen(HostApp app, int server) {
  while (!stopping_) {
    int client = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (stopping_) return;
      continue;
    }
    Json message = Json::parse(read_line(client), nullptr, false);
    if (message.is_object() && message["args"].is_array()) {
      std::vector<std::string> args;
      for (const auto& arg : message["args"]) {
        if (arg.is_string()) args.push_back(arg);
      }
      std::string cwd = message.value("cwd", "");
      auto done = std::make_shared<std::promise<void>>();
      auto returned = done->get_future();
      app.run_on_main([callback = callback_, app, args, cwd, done]() mutable {
        if (callback) callback(app, args, cwd);
        done->set_value();
      });
      // The loop may end before it runs the callback; then nobody is owed an answer.
      while (returned.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready && !stopping_) {
      }
      if (!stopping_) write_all(client, std::string(1, kAck));
    }
    ::close(client);
  }
}

}  // namespace nimbra
