#include "nimbra/tray.h"

namespace nimbra {

std::optional<TrayMenuItem> TrayIcon::menu_item(const std::string& item_id) const {
  for (const TrayMenuEntry& entry : menu_) {
    if (!entry.is_separator() && entry.id == item_id) return TrayMenuItem(item_id, native_);
  }
  return std::nullopt;
}

}  // namespace nimbra
