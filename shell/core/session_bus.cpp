#include "nimbra/session_bus.h"

#include <cstdio>
#include <cstdlib>

namespace nimbra {

namespace {

bool passes_unescaped(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' ||
         c == '/' || c == '.' || c == '\\' || c == '*';
}

}  // namespace

std::string dbus_escaped(const std::filesystem::path& path) {
  std::string escaped;
  for (unsigned char c : path.string()) {
    if (passes_unescaped(c)) {
      escaped += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02x", c);
      escaped += hex;
    }
  }
  return escaped;
}

std::optional<std::string> session_bus_address(const char* named, const char* runtime_dir) {
  if (named != nullptr && *named != '\0') return std::nullopt;
  if (runtime_dir != nullptr && *runtime_dir != '\0') {
    std::filesystem::path user_bus = std::filesystem::path(runtime_dir) / "bus";
    std::error_code unreadable;
    if (std::filesystem::is_socket(user_bus, unreadable)) return "unix:path=" + dbus_escaped(user_bus);
  }
  return kNoSessionBus;
}

void settle_session_bus() {
  if (auto address = session_bus_address(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"))) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
  }
}

}  // namespace nimbra
