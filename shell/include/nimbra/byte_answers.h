#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "nimbra/command.h"

namespace nimbra {

// Raw answers waiting for their page to fetch them from the app origin,
// each under a one-time random token. Unfetched answers expire.
class ByteAnswers {
 public:
  std::string put(Bytes bytes);
  std::optional<Bytes> take(const std::string& token);

 private:
  struct Entry {
    Bytes bytes;
    std::chrono::steady_clock::time_point stored;
  };
  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
};

}  // namespace nimbra
