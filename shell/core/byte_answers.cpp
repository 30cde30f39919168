#include "nimbra/byte_answers.h"

#include <random>

namespace nimbra {

namespace {

constexpr auto kLifetime = std::chrono::seconds(60);

std::string random_token() {
  static thread_local std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 32; ++i) token += kHex[device() % 16];
  return token;
}

}  // namespace

std::string ByteAnswers::put(Bytes bytes) {
  auto now = std::chrono::steady_clock::now();
  std::string token = random_token();
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [now](const auto& entry) { return now - entry.second.stored > kLifetime; });
  entries_[token] = Entry{std::move(bytes), now};
  return token;
}

std::optional<Bytes> ByteAnswers::take(const std::string& token) {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(token);
  if (found == entries_.end()) return std::nullopt;
  Bytes bytes = std::move(found->second.bytes);
  entries_.erase(found);
  return bytes;
}

}  // namespace nimbra
