#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "nimbra/json.h"

namespace corvane {

// How the global-key listener is doing: "starting" until the hook thread
// first reports, then "ok" or "error" with a detail.
struct GlobalKeysStatus {
  std::string state = "starting";
  std::optional<std::string> detail;
};

// {"state", "detail"} in that order; detail null when there is none.
nimbra::Json global_keys_status_json(const GlobalKeysStatus& status);

GlobalKeysStatus keys_status();
void set_keys_status(GlobalKeysStatus status);

// The keys held down now, by web code name, with the instant of their last
// key-down, in the order they went down.
class HeldKeys {
 public:
  // Records a key-down; answers the instant of the key's previous one when
  // it was still held.
  std::optional<std::chrono::steady_clock::time_point> press(const std::string& code,
                                                             std::chrono::steady_clock::time_point at);
  void release(const std::string& code);
  void clear();
  std::vector<std::string> codes() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> keys_;
};

// The process's held keys, created on first use.
HeldKeys& held_keys();

}  // namespace corvane
