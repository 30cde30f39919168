#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace nimbra {

// The value for DBUS_SESSION_BUS_ADDRESS that keeps the libraries of the
// shell (Qt's accessibility bridge and tray, the web engine) on the desktop
// session's bus, or off any bus when the desktop has none. Left unset with
// no bus at hand, they would start one for the display themselves
// ("dbus-launch --autolaunch" and its dbus-daemon), which outlives the
// program. Nothing when `named` (the variable's value now) already names a
// bus; the user bus in `runtime_dir` (XDG_RUNTIME_DIR) when it listens
// there; otherwise an address no library can connect to, so that none
// starts a bus.
std::optional<std::string> session_bus_address(const char* named, const char* runtime_dir);

// Sets DBUS_SESSION_BUS_ADDRESS as `session_bus_address` says, from the
// environment; before any library of the shell starts.
void settle_session_bus();

// What a library reads in DBUS_SESSION_BUS_ADDRESS when the program runs
// without a bus.
inline constexpr const char* kNoSessionBus = "disabled:";

// A path as a D-Bus address writes it: every byte but letters, digits and
// any of "-_/.\*" as %XX.
std::string dbus_escaped(const std::filesystem::path& path);

}  // namespace nimbra
