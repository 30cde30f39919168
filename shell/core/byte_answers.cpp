#include "nimbra/byte_answers.h"

#include <algorithm>

#include "nimbra/random.h"

namespace nimbra {

namespace {

constexpr auto kLifetime = std::chrono::seconds(60);

}  // namespace

std::vector<std::string> ByteAnswers::put(Bytes bytes) {
  auto now = std::chrono::steady_clock::now();
  auto shared = std::make_shared<const Bytes>(std::move(bytes));
  std::vector<std::string> tokens;
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [now](const auto& entry) { return now - entry.second.stored > kLifetime; });
  std::size_t offset = 0;
  do {
    std::size_t length = std::min(kPieceBytes, shared->size() - offset);
    tokens.push_back(random_hex(32));
    entries_[tokens.back()] = Entry{Piece{shared, offset, length}, now};
    offset += length;
  } while (offset < shared->size());
  return tokens;
}

std::optional<ByteAnswers::Piece> ByteAnswers::take(const std::string& token) {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(token);
  if (found == entries_.end()) return std::nullopt;
  Piece piece = std::move(found->second.piece);
  entries_.erase(found);
  return piece;
}

}  // namespace nimbra
