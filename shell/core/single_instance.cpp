#include "nimbra/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <thread>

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

// Reads up to the line break that ends a message, or to the end of the
// stream; nothing when the client takes longer than `wait` or sends more than
// `longest` bytes first.
std::optional<std::string> read_line(int fd, std::chrono::milliseconds wait, std::size_t longest) {
  auto deadline = std::chrono::steady_clock::now() + wait;
  std::string line;
  char buffer[4096];
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd ready{fd, POLLIN, 0};
    int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return std::nullopt;
    ssize_t got = ::read(fd, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return line;
    const char* end = std::find(buffer, buffer + got, '\n');
    line.append(buffer, static_cast<std::size_t>(end - buffer));
    if (line.size() > longest) return std::nullopt;
    if (end != buffer + got) return line;
  }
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
  if (lock_ >= 0) ::close(lock_);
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

SingleInstancePlugin::HandOver SingleInstancePlugin::hand_over(const std::filesystem::path& socket,
                                                               const std::vector<std::string>& args,
                                                               const std::string& cwd, std::chrono::milliseconds wait) {
  int fd = connect_to(socket);
  if (fd < 0) return HandOver::NoInstance;
  if (!write_all(fd, Json{{"args", args}, {"cwd", cwd}}.dump() + "\n")) {
    ::close(fd);
    return HandOver::NoInstance;
  }
  // The running instance answers once its callback has returned.
  pollfd answer{fd, POLLIN, 0};
  char ack = 0;
  bool answered = ::poll(&answer, 1, static_cast<int>(wait.count())) == 1 && ::read(fd, &ack, 1) == 1 && ack == kAck;
  ::close(fd);
  return answered ? HandOver::Answered : HandOver::Unanswered;
}

void SingleInstancePlugin::initialize(HostApp& app) {
  socket_ = socket_path(app.context().identifier);
  std::error_code error;
  std::string cwd = std::filesystem::current_path(error).string();

  // Holding the lock is being the running instance: two starts at the same
  // moment cannot both find no socket and bind one, and the system drops the
  // lock however a run ends. The descriptor is close-on-exec, so a restart's
  // new image takes the lock over.
  std::filesystem::path lock_path = socket_;
  lock_path += ".lock";
  lock_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_ < 0) {
    std::fprintf(stderr, "nimbra: cannot open %s: %s\n", lock_path.c_str(), std::strerror(errno));
    return;
  }
  auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
  while (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
    // Another instance runs, or is starting and does not listen yet.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    HandOver handed = hand_over(socket_, args_, cwd, std::max(left, std::chrono::milliseconds(0)));
    if (handed == HandOver::Answered) std::exit(0);
    if (handed == HandOver::Unanswered || left.count() <= 0) {
      std::fprintf(stderr, "nimbra: another instance is running but did not answer within %lld ms\n",
                   static_cast<long long>(kAnswerWait.count()));
      std::exit(handed == HandOver::Unanswered ? 0 : 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  // A socket file still there was left by a run that ended without removing it.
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
    auto line = read_line(client, kMessageWait, kLongestMessage);
    auto read = line ? read_json(*line) : make_error("no message");
    Json message = read ? std::move(*read) : Json();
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
