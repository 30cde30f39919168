#pragma once

// Include gtest before this header: Xlib's macros (None, Bool, Status) break
// it.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/tests/child_program.h"

namespace corvane {

// An X server of the test's own, named by DISPLAY. Xvfb takes a free display
// number itself and writes it down (-displayfd), so no test guesses a number
// that another server may hold, and the connection is checked to lead to the
// very process started here.
class XvfbServer {
 public:
  explicit XvfbServer(std::vector<std::string> options = {}) {
    int ends[2];
    if (pipe(ends) != 0) {
      failure_ = "no pipe for Xvfb's display number";
      return;
    }
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> args{"Xvfb", "-displayfd", std::to_string(ends[1]), "-nolisten", "tcp"};
    args.insert(args.end(), options.begin(), options.end());
    server_ = start_program(args, ends[1]);
    close(ends[1]);
    std::string number = read_number(ends[0]);
    close(ends[0]);
    if (failure_.empty()) connect(number);
    if (!failure_.empty()) stop();
  }
  ~XvfbServer() {
    stop();
    if (held_number_) release_number();
  }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Why the server is not there; empty when it is.
  const std::string& failure() const { return failure_; }
  // The test's connection, closed by stop().
  Display* display() const { return display_; }
  // ":N"
  const std::string& name() const { return name_; }

  void stop() {
    if (display_) XCloseDisplay(display_);
    display_ = nullptr;
    if (server_ > 0) stop_program(server_);
    server_ = -1;
  }

  // Stops the server but keeps its display number from every other server
  // until this object ends, the way a running server keeps it: with a lock
  // file naming a live process, this one, and the number's two sockets bound.
  // A server looking for a free number binds a number's sockets before it
  // reads its lock, so without them it would answer there for a moment. The
  // sockets never listen: a client is refused at once. A test can then look at
  // a display that is gone without meeting another server there. Empty when
  // held.
  std::string stop_and_hold_the_number() {
    stop();
    int lock = open(lock_path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    if (lock < 0) return "another server took " + name_ + " as soon as ours ended";
    held_number_ = true;
    char pid[16];
    int length = std::snprintf(pid, sizeof pid, "%10ld\n", static_cast<long>(getpid()));
    bool written = write(lock, pid, static_cast<size_t>(length)) == length;
    close(lock);
    if (!written) return "could not write the lock of " + name_;
    // A server that bound a socket of the number just before the lock was
    // there lets it go once it reads the lock.
    using namespace std::chrono;
    auto deadline = steady_clock::now() + seconds(60);
    for (bool abstract : {true, false}) {
      int socket_fd = -1;
      while ((socket_fd = bind_display_socket(abstract)) < 0) {
        if (steady_clock::now() > deadline) return "another server held a socket of " + name_ + " for 60 s";
        usleep(10'000);
      }
      held_sockets_.push_back(socket_fd);
    }
    return "";
  }

 private:
  // What Xvfb writes to the pipe once it listens: the number and a line end.
  std::string read_number(int fd) {
    using namespace std::chrono;
    constexpr seconds kBound{60};
    std::string text;
    for (auto deadline = steady_clock::now() + kBound; text.find('\n') == std::string::npos;) {
      auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
      if (left <= 0) {
        failure_ = "Xvfb wrote no display number within 60 s";
        return {};
      }
      pollfd readable{fd, POLLIN, 0};
      if (poll(&readable, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[16];
      ssize_t n = read(fd, chunk, sizeof chunk);
      if (n <= 0) {
        failure_ = "Xvfb ended before it wrote its display number";
        return {};
      }
      text.append(chunk, static_cast<size_t>(n));
    }
    return text.substr(0, text.find('\n'));
  }

  void connect(const std::string& number) {
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
    display_ = XOpenDisplay(name_.c_str());
    if (!display_) {
      failure_ = "cannot open " + name_ + ", where Xvfb said it listens";
      return;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(ConnectionNumber(display_), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
      failure_ = "cannot tell which process serves " + name_;
    } else if (peer.pid != server_) {
      failure_ = name_ + " is served by process " + std::to_string(peer.pid) + ", not by the Xvfb started here (" +
                 std::to_string(server_) + ")";
    }
  }

  std::string lock_path() const { return "/tmp/.X" + name_.substr(1) + "-lock"; }
  std::string socket_path() const { return "/tmp/.X11-unix/X" + name_.substr(1); }

  // One of the display's sockets, bound and not listening; -1 when taken.
  int bind_display_socket(bool abstract) const {
    int socket_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = socket_path();
    // An abstract name starts with a zero byte and is not a file.
    std::copy(path.begin(), path.end(), address.sun_path + (abstract ? 1 : 0));
    socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
    if (bind(socket_fd, reinterpret_cast<sockaddr*>(&address), size) != 0) {
      close(socket_fd);
      return -1;
    }
    return socket_fd;
  }

  void release_number() {
    char pid[16] = {};
    int lock = open(lock_path().c_str(), O_RDONLY | O_CLOEXEC);
    if (lock < 0) return;
    ssize_t n = read(lock, pid, sizeof pid - 1);
    close(lock);
    if (n > 0 && std::atol(pid) == getpid()) unlink(lock_path().c_str());
    // The file socket is ours to remove only once bound, after the abstract one.
    if (held_sockets_.size() == 2) unlink(socket_path().c_str());
    for (int socket_fd : held_sockets_) close(socket_fd);
    held_sockets_.clear();
  }

  pid_t server_ = -1;
  std::string name_;
  std::string failure_;
  Display* display_ = nullptr;
  bool held_number_ = false;
  std::vector<int> held_sockets_;
};

}  // namespace corvane
