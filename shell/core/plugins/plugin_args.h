#pragma once

#include <optional>
#include <string>

#include "nimbra/command.h"
#include "nimbra/json.h"

namespace nimbra {

// The JSON object a plug-in command was called with. Otherwise rejects the
// request and answers nothing.
std::optional<Json> object_args(CommandRequest& request);

// The text member `name`; rejects the request when it is missing.
std::optional<std::string> text_arg(CommandRequest& request, const Json& args, const char* name);

}  // namespace nimbra
