#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Standard base64 with padding.
std::string base64_encode(std::string_view bytes);

// Standard base64 with padding; nothing when the text is not exactly that.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace corvane
