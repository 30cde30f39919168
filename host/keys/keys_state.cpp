#include "keys/keys_state.h"

#include <algorithm>
#include <utility>

namespace corvane {

namespace {

std::mutex status_mutex;
GlobalKeysStatus status;

}  // namespace

nimbra::Json global_keys_status_json(const GlobalKeysStatus& value) {
  nimbra::Json json = nimbra::Json::object();
  json["state"] = value.state;
  json["detail"] = value.detail ? nimbra::Json(*value.detail) : nimbra::Json();
  return json;
}

GlobalKeysStatus keys_status() {
  std::lock_guard lock(status_mutex);
  return status;
}

void set_keys_status(GlobalKeysStatus value) {
  std::lock_guard lock(status_mutex);
  status = std::move(value);
}

std::optional<std::chrono::steady_clock::time_point> HeldKeys::press(const std::string& code,
                                                                     std::chrono::steady_clock::time_point at) {
  std::lock_guard lock(mutex_);
  auto found = std::find_if(keys_.begin(), keys_.end(), [&](const auto& key) { return key.first == code; });
  if (found == keys_.end()) {
    keys_.emplace_back(code, at);
    return std::nullopt;
  }
  return std::exchange(found->second, at);
}

void HeldKeys::clear() {
  std::lock_guard lock(mutex_);
  keys_.clear();
}

void HeldKeys::release(const std::string& code) {
  std::lock_guard lock(mutex_);
  std::erase_if(keys_, [&](const auto& key) { return key.first == code; });
}

std::vector<std::string> HeldKeys::codes() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> codes;
  for (const auto& key : keys_) codes.push_back(key.first);
  return codes;
}

HeldKeys& held_keys() {
  static HeldKeys keys;
  return keys;
}

}  // namespace corvane
