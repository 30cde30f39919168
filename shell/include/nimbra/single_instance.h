#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "nimbra/plugin.h"

namespace nimbra {

// Keeps one running instance per user session. The running instance holds an
// exclusive lock on "<socket>.lock" and listens on a Unix socket in the
// runtime folder; a later start hands its arguments and working folder to it,
// waits until the running instance's callback has returned, and exits with
// code 0. A running instance that does not answer within kAnswerWait ends the
// later start instead of keeping it waiting.
class SingleInstancePlugin : public Plugin {
 public:
  using Callback = std::function<void(HostApp&, const std::vector<std::string>& args, const std::string& cwd)>;

  SingleInstancePlugin(std::vector<std::string> args, Callback callback);
  ~SingleInstancePlugin() override;

  std::string name() const override { return "single-instance"; }
  void initialize(HostApp& app) override;

  // The socket for this application: $XDG_RUNTIME_DIR, else a folder of this
  // user's in the temporary folder.
  static std::filesystem::path socket_path(const std::string& identifier);
  static constexpr std::chrono::milliseconds kAnswerWait{5000};
  // What the running instance waits for one later start's message, and the
  // most it reads of it: a client that stays silent or sends more is
  // dropped, so it cannot hold up the hand-overs behind it or grow memory.
  static constexpr std::chrono::milliseconds kMessageWait{1000};
  static constexpr std::size_t kLongestMessage = 256 << 10;

  enum class HandOver {
    // Nobody listens on the socket.
    NoInstance,
    // The arguments were sent, but no answer came within the wait.
    Unanswered,
    // The running instance's callback has returned.
    Answered,
  };
  // Hands the arguments to a running instance.
  static HandOver hand_over(const std::filesystem::path& socket, const std::vector<std::string>& args,
                            const std::string& cwd, std::chrono::milliseconds wait = kAnswerWait);

 private:
  void listen(HostApp app, int server);

  std::vector<std::string> args_;
  Callback callback_;
  std::filesystem::path socket_;
  int server_ = -1;
  int lock_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread listener_;
};

}  // namespace nimbra
