#pragma once

#include <string_view>

namespace nimbra {

// Equal but for the case of ASCII letters, as header names and URL schemes compare.
bool equals_ignoring_case(std::string_view a, std::string_view b);

}  // namespace nimbra
