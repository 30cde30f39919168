#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "nimbra/result.h"

namespace nimbra {

// Objects keep their members in the order they were written.
using Json = nlohmann::ordered_json;

// JSON texts must be UTF-8; check bytes from outside before they become one.
bool is_valid_utf8(std::string_view text);
// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string lossy_utf8(std::string_view text);

// The deepest nesting of arrays and objects a JSON text may have. Copying,
// printing and comparing values recurse, so a deeper value could exhaust the
// stack wherever it goes next; nothing this program reads needs a tenth of it.
inline constexpr int kMaxJsonDepth = 64;

// Reads one JSON text from outside (page bodies, plug-in arguments, files):
// every such text goes through here. A text nested deeper than kMaxJsonDepth
// is refused before any value is built. `watch` sees the parser's events,
// as nlohmann's callback does.
Expected<Json> read_json(std::string_view text, const Json::parser_callback_t& watch = nullptr);

// The error text of read_json for a text nested too deeply.
std::string json_too_deep_text();

}  // namespace nimbra
