#include "nimbra/random.h"

#include <random>

namespace nimbra {

std::string random_hex(std::size_t length) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device device;
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += kHex[device() % 16];
  return text;
}

}  // namespace nimbra
