#include <algorithm>

#include "nimbra/json.h"

namespace nimbra {

namespace {

// The deepest nesting of brackets outside strings. For a valid text this is
// its nesting; for an invalid one it bounds what the parser reaches before
// the error, since both split the text into strings the same way.
int nesting_of(std::string_view text) {
  int depth = 0, deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::string json_too_deep_text() { return "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"; }

Expected<Json> read_json(std::string_view text, const Json::parser_callback_t& watch) {
  if (nesting_of(text) > kMaxJsonDepth) return make_error(json_too_deep_text());
  Json value = Json::parse(text.begin(), text.end(), watch, false);
  if (value.is_discarded()) return make_error("not valid JSON");
  return value;
}

}  // namespace nimbra
