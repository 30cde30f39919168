#pragma once

#include <functional>
#include <string>
#include <thread>

#include "nimbra/result.h"

namespace corvane {

// Starts a thread under `name`; the system's reason when it cannot. The
// system keeps 15 characters of the name; logs use the whole one.
using ThreadStarter = std::function<nimbra::Expected<std::thread>(const std::string& name, std::function<void()> body)>;
nimbra::Expected<std::thread> start_named_thread(const std::string& name, std::function<void()> body);

}  // namespace corvane
