#pragma once

// A PulseAudio server of the test's own, on a socket in a temporary folder,
// with null sinks the test feeds through pacat. The test process and its
// tools reach it through PULSE_SERVER; the server and every feed are killed
// at the end.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "recording/tests/media_probe.h"

namespace corvane {

class PrivateSoundServer {
 public:
  PrivateSoundServer() {
    char pattern[] = "/tmp/corvane-pulse-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    socket_ = folder_ / "native";
    pids_.push_back(spawn({"pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n",
                           "--load=module-native-protocol-unix socket=" + socket_.string() + " auth-anonymous=1"}));
    ::setenv("PULSE_SERVER", ("unix:" + socket_.string()).c_str(), 1);
    // Far longer than it takes to start on a loaded machine.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !std::filesystem::exists(socket_) && std::chrono::steady_clock::now() < until;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~PrivateSoundServer() {
    for (auto pid = pids_.rbegin(); pid != pids_.rend(); ++pid) {
      ::kill(*pid, SIGKILL);
      ::waitpid(*pid, nullptr, 0);
    }
    ::unsetenv("PULSE_SERVER");
    std::filesystem::remove_all(folder_);
  }
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

  bool started() const { return std::filesystem::exists(socket_); }
  // Runs pactl with `arguments` and gives its output.
  std::string pactl(const std::string& arguments) const { return run("pactl " + arguments + " 2>&1"); }
  // Loads a null sink of that format; its module's index.
  std::string add_null_sink(const std::string& name, int rate, int channels, const std::string& format) const {
    std::string index = pactl("load-module module-null-sink sink_name=" + name + " rate=" + std::to_string(rate) +
                              " channels=" + std::to_string(channels) + " format=" + format);
    return index.substr(0, index.find_first_of("\n"));
  }
  // Plays a sine of `frequency` on the sink, at its own rate and channels,
  // as signed 16-bit, until the server stops.
  void feed_sine(const std::string& sink, int rate, int channels, double frequency) {
    std::filesystem::path file = folder_ / (sink + ".raw");
    std::ofstream out(file, std::ios::binary);
    for (int frame = 0; frame < rate * 60; ++frame) {
      auto value = static_cast<std::int16_t>(16000 * std::sin(2 * M_PI * frequency * frame / rate));
      for (int channel = 0; channel < channels; ++channel) out.write(reinterpret_cast<const char*>(&value), 2);
    }
    out.close();
    pids_.push_back(spawn({"pacat", "--playback", "--device=" + sink, "--format=s16le",
                           "--rate=" + std::to_string(rate), "--channels=" + std::to_string(channels), file.string()}));
  }

 private:
  pid_t spawn(const std::vector<std::string>& command) const {
    pid_t pid = ::fork();
    if (pid == 0) {
      int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, STDOUT_FILENO);
      ::dup2(quiet, STDERR_FILENO);
      ::setenv("HOME", folder_.c_str(), 1);
      ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
      std::vector<char*> argv;
      for (const auto& part : command) argv.push_back(const_cast<char*>(part.c_str()));
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    return pid;
  }

  std::filesystem::path folder_;
  std::filesystem::path socket_;
  std::vector<pid_t> pids_;
};

}  // namespace corvane
