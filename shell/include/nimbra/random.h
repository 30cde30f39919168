#pragma once

#include <cstddef>
#include <string>

namespace nimbra {

// Lower-case hexadecimal digits from the system's random source, for tokens
// that must not be guessed.
std::string random_hex(std::size_t length);

}  // namespace nimbra
