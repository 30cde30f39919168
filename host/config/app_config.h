#pragma once

#include <string>

#include "nimbra/context.h"

namespace corvane {

inline constexpr const char* kProductName = "Corvane";
inline constexpr const char* kVersion = "0.57.0";
inline constexpr const char* kIdentifier = "com.velqur5a.nimbra-app";

// The community service's origin: $CORVANE_SERVICE_ORIGIN, else the built-in
// default.
std::string service_origin();

// The map-tiles host, an outside site: $CORVANE_TILES_ORIGIN, else the
// built-in default.
std::string tiles_origin();

// The vehicle-pictures host, an outside site: $CORVANE_VEHICLE_PICTURES_ORIGIN,
// else the built-in default.
std::string vehicle_pictures_origin();

// The settings the front end shares with the host, handed to every page: the
// DSN the host reports to (empty while reports are off), the service origin,
// the tiles host and the vehicle-pictures host, so that one setting covers
// both halves of the program.
nimbra::Json page_config();

// Everything the shell needs to know about the application, built into the
// program: records, the main window, plug-in configuration and the icon.
nimbra::Context generated_context();

nimbra::WindowOptions main_window_record();
nimbra::Icon app_icon();

}  // namespace corvane
