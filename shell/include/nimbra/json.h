#pragma once

#include <nlohmann/json.hpp>

namespace nimbra {
using Json = nlohmann::json;
}
