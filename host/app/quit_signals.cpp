#include "quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "close_behavior.h"

namespace corvane {

namespace {

constexpr char kQuit = 'q';
constexpr char kStop = 's';
constexpr int kSignals[] = {SIGTERM, SIGINT};

int signal_pipe[2] = {-1, -1};
// Lock-free, so the handler may count on it.
std::atomic<int> signals_received{0};
static_assert(std::atomic<int>::is_always_lock_free);

void on_signal(int number) {
  if (signals_received.fetch_add(1) > 0) {
    ::signal(number, SIG_DFL);
    ::raise(number);
    return;
  }
  int saved = errno;
  [[maybe_unused]] ssize_t ignored = ::write(signal_pipe[1], &kQuit, 1);
  errno = saved;
}

}  // namespace

QuitOnSignals::QuitOnSignals() {
  if (::pipe2(signal_pipe, O_CLOEXEC) != 0) {
    std::perror("corvane: no pipe for quit signals");
    return;
  }
  signals_received = 0;
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : kSignals) ::sigaction(number, &action, nullptr);
}

void QuitOnSignals::deliver_to(nimbra::HostApp app) {
  if (signal_pipe[0] < 0 || reader_.joinable()) return;
  reader_ = std::thread([app] {
    char command = 0;
    for (;;) {
      ssize_t n = ::read(signal_pipe[0], &command, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n != 1 || command == kStop) return;
      app.run_on_main([app] { quit_app_now(app); });
    }
  });
}

QuitOnSignals::~QuitOnSignals() {
  if (signal_pipe[0] < 0) return;
  for (int number : kSignals) ::signal(number, SIG_DFL);
  if (reader_.joinable()) {
    [[maybe_unused]] ssize_t ignored = ::write(signal_pipe[1], &kStop, 1);
    reader_.join();
  }
  for (int& fd : signal_pipe) ::close(fd), fd = -1;
}

}  // namespace corvane
