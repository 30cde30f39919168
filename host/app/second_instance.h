#pragma once

#include <string>
#include <vector>

#include "nimbra/app.h"

namespace corvane {

// A second start of the program handed over its arguments: bring the main
// window to the front.
void on_second_instance(nimbra::HostApp& app, const std::vector<std::string>& args, const std::string& cwd);

}  // namespace corvane
