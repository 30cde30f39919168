#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "nimbra/command.h"

namespace nimbra {

// Raw answers waiting for their page to fetch them from the app origin. A
// large answer is offered in pieces, each under a one-time random token, so
// the page can fetch them side by side: the engine moves several smaller
// responses faster than one large one. Unfetched pieces expire.
class ByteAnswers {
 public:
  static constexpr std::size_t kPieceBytes = std::size_t{4} << 20;

  struct Piece {
    std::shared_ptr<const Bytes> bytes;
    std::size_t offset;
    std::size_t length;
  };

  // The tokens of the pieces, in order (one for an empty answer).
  std::vector<std::string> put(Bytes bytes);
  std::optional<Piece> take(const std::string& token);

 private:
  struct Entry {
    Piece piece;
    std::chrono::steady_clock::time_point stored;
  };
  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
};

}  // namespace nimbra
