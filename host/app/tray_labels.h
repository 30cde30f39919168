#pragma once

#include <string>

#include "nimbra/json.h"
#include "nimbra/result.h"

namespace corvane {

// The texts of the tray icon's menu and tooltip, in the page's language.
struct TrayLabels {
  std::string open;
  std::string quit;
  std::string tooltip;
};

// From {open, quit, tooltip} or an array of the three; the reader's message
// on failure.
nimbra::Expected<TrayLabels> tray_labels_from(const nimbra::Json& value);

}  // namespace corvane
