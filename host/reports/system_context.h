#pragma once

#include <string>

namespace corvane {

// What every event and log item tells about the machine it comes from.
struct SystemContext {
  std::string os_name;
  std::string os_version;
  std::string kernel_build;
  std::string arch;
  // The computer's name; the host sets no server name of its own.
  std::string server_name;
  std::string runtime_name;
  std::string runtime_version;
};

SystemContext read_system_context();

}  // namespace corvane
