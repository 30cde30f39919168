#include "nimbra/events.h"

#include <algorithm>

namespace nimbra {

bool is_valid_event_name(std::string_view name) {
  auto allowed = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
           c == ':' || c == '_';
  };
  return !name.empty() && std::all_of(name.begin(), name.end(), allowed);
}

}  // namespace nimbra
