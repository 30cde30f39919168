#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace nimbra {

// Objects keep their members in the order they were written.
using Json = nlohmann::ordered_json;

// JSON texts must be UTF-8; check bytes from outside before they become one.
bool is_valid_utf8(std::string_view text);
// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string lossy_utf8(std::string_view text);

}  // namespace nimbra
