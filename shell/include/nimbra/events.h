#pragma once

#include <string>
#include <string_view>

#include "nimbra/json.h"

namespace nimbra {

// Event names are letters, digits, "-", "/", ":" and "_", at least one.
bool is_valid_event_name(std::string_view name);

enum class PageLoadPhase { Started, Finished };

struct PageLoadEvent {
  std::string window_label;
  std::string url;
  PageLoadPhase phase;
};

enum class RunEventKind { Ready, Exit };

struct RunEvent {
  RunEventKind kind;
  int exit_code = 0;
};

}  // namespace nimbra
