#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace nimbra {

// Damages texts the way a broken server, a truncated file or an attacker
// would, drawn from a seeded generator so that every run tries the same
// texts and a failure names one that can be tried again.
class TextMutations {
 public:
  explicit TextMutations(std::uint64_t seed) : random_(seed) {}

  // The text with one to four damages.
  std::string damaged(std::string text) {
    for (std::size_t n = 1 + below(4); n > 0; --n) damage(text);
    return text;
  }

  std::size_t below(std::size_t bound) { return bound == 0 ? 0 : random_() % bound; }

 private:
  void damage(std::string& text) {
    // Bytes of JSON's grammar and bytes that are not UTF-8.
    static constexpr char kByteList[] = "{}[]\":,.-+eE0123456789\\/ \t\n\0\x7f\xc0\xff\xed\xa0";
    static constexpr std::string_view kBytes(kByteList, sizeof kByteList - 1);
    // Pieces a reader must meet with an answer: odd escapes, surrogates,
    // numbers no double holds, words cut short.
    static const std::vector<std::string> kPieces = {
        R"("\u0000")", R"("\ud800")", R"("\udc00\ud800")", R"("\x")", "1e999999", "-0", "-",
        "123456789012345678901234567890", "NaN", "Infinity", "tru", "nul", "\xef\xbb\xbf", "\xc0\x80",
        R"({"":)", "[[[[[[[[", "]]]]]]]]", R"(,"a":1)", "0x10", "1.", ".5", "\"\\\"", "true false"};
    std::size_t at = below(text.size() + 1);
    switch (below(7)) {
      case 0:  // one byte replaced
        if (!text.empty()) text[below(text.size())] = kBytes[below(kBytes.size())];
        break;
      case 1:  // a piece put in
        text.insert(at, kPieces[below(kPieces.size())]);
        break;
      case 2:  // a stretch taken out
        text.erase(at, below(32));
        break;
      case 3:  // cut short
        text.resize(at);
        break;
      case 4: {  // a stretch repeated
        std::string stretch = text.substr(at, below(64));
        for (std::size_t n = below(8); n > 0; --n) text.insert(at, stretch);
        break;
      }
      case 5: {  // the whole text, or the value after a colon, nested around the limit, closed or not
        std::size_t depth = 56 + below(16);
        bool objects = below(2) == 1;
        std::string open, close;
        for (std::size_t i = 0; i < depth; ++i) open += objects ? R"({"k":)" : "[";
        if (below(4) != 0) close.assign(depth, objects ? '}' : ']');
        std::size_t begin = 0, end = text.size();
        if (std::size_t colon = text.find(':', at); below(2) == 1 && colon != std::string::npos) {
          begin = colon + 1;
          end = std::min(text.find_first_of(",}", begin), text.size());
        }
        text = text.substr(0, begin) + open + text.substr(begin, end - begin) + close + text.substr(end);
        break;
      }
      default:  // a long run of one byte
        text.insert(at, std::string(below(4096), kBytes[below(kBytes.size())]));
    }
  }

  std::mt19937_64 random_;
};

}  // namespace nimbra
