#include "commands/args.h"

#include <cmath>
#include <limits>
#include <set>

namespace corvane {

namespace {

using nimbra::Expected;
using nimbra::Json;
using nimbra::make_error;

std::string kind_of(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::string:
      return "string \"" + value.get<std::string>() + "\"";
    case Json::value_t::array:
      return "a sequence";
    case Json::value_t::object:
      return "a map";
    default:
      return value.is_number_float() ? "floating point `" + value.dump() + "`" : "integer `" + value.dump() + "`";
  }
}

std::string expected(const Json& value, const std::string& what) {
  return "invalid type: " + kind_of(value) + ", expected " + what;
}

}  // namespace

Expected<std::uint64_t> read_unsigned(const Json& value, std::uint64_t max, const char* kind) {
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= max) return value.get<std::uint64_t>();
  if (value.is_number_integer() || value.is_number_unsigned()) {
    return make_error("invalid value: integer `" + value.dump() + "`, expected " + kind);
  }
  return make_error(expected(value, kind));
}

Expected<double> read_number(const Json& value) {
  if (value.is_number()) return value.get<double>();
  return make_error(expected(value, "f64"));
}

Expected<std::vector<Json>> record_fields(const Json& value, const std::vector<std::string>& fields,
                                          std::size_t required) {
  std::vector<Json> values;
  if (value.is_array()) {
    if (value.size() < required || value.size() > fields.size()) {
      return make_error("invalid length " + std::to_string(value.size()) + ", expected " +
                        std::to_string(fields.size()) + " elements in sequence");
    }
    for (const auto& element : value) values.push_back(element);
    values.resize(fields.size());
    return values;
  }
  if (!value.is_object())
    return make_error(expected(value, "a record of " + std::to_string(fields.size()) + " fields"));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    auto found = value.find(fields[i]);
    if (found != value.end()) {
      values.push_back(*found);
    } else if (i < required) {
      return make_error("missing field `" + fields[i] + "`");
    } else {
      values.emplace_back();
    }
  }
  return values;
}

CommandArgs::CommandArgs(const nimbra::CommandRequest& request) : command_(request.name) {
  const nimbra::JsonBody* body = request.json();
  if (body == nullptr) {
    bytes_body_ = true;
    return;
  }
  // Our JSON reader keeps the last of two equal keys; a record must not have
  // any, so they are found on the text itself.
  std::vector<std::set<std::string>> open_objects;
  std::string top_key;
  auto watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) open_objects.emplace_back();
    if (event == Json::parse_event_t::object_end && !open_objects.empty()) open_objects.pop_back();
    if (event == Json::parse_event_t::key && !open_objects.empty()) {
      std::string key = parsed.get<std::string>();
      if (depth == 1) top_key = key;
      if (depth > 1 && !open_objects.back().insert(key).second) {
        duplicates_.emplace_back(top_key, "duplicate field `" + key + "`");
      }
    }
    return true;
  };
  auto read = nimbra::read_json(body->text, watch);
  // A body too deep to read says so; any other unreadable body reads as no
  // arguments, and each argument is then reported missing.
  if (!read && read.error() == nimbra::json_too_deep_text()) too_deep_ = read.error();
  object_ = read && read->is_object() ? std::move(*read) : Json::object();
}

std::string CommandArgs::invalid(const std::string& key, const std::string& message) const {
  return "invalid args `" + key + "` for command `" + command_ + "`: " + message;
}

Expected<Json> CommandArgs::value(const std::string& key, bool optional) const {
  if (bytes_body_) {
    return make_error("command " + command_ + " expected a value for key " + key +
                      " but the IPC call used a bytes payload");
  }
  if (too_deep_) return make_error("invalid args for command " + command_ + ": " + *too_deep_);
  auto found = object_.find(key);
  if (found == object_.end()) {
    if (optional) return Json();
    return make_error("command " + command_ + " missing required key " + key);
  }
  for (const auto& [top, message] : duplicates_) {
    if (top == key) return make_error(invalid(key, message));
  }
  return *found;
}

Expected<std::string> CommandArgs::text(const std::string& key) const {
  auto found = value(key, false);
  if (!found) return make_error(found.error());
  if (!found->is_string()) return make_error(invalid(key, expected(*found, "a string")));
  return found->get<std::string>();
}

Expected<std::uint32_t> CommandArgs::u32(const std::string& key) const {
  auto found = value(key, false);
  if (!found) return make_error(found.error());
  auto number = read_unsigned(*found, std::numeric_limits<std::uint32_t>::max(), "u32");
  if (!number) return make_error(invalid(key, number.error()));
  return static_cast<std::uint32_t>(*number);
}

Expected<std::uint64_t> CommandArgs::u64(const std::string& key) const {
  auto found = value(key, false);
  if (!found) return make_error(found.error());
  auto number = read_unsigned(*found, std::numeric_limits<std::uint64_t>::max(), "u64");
  if (!number) return make_error(invalid(key, number.error()));
  return *number;
}

Expected<bool> CommandArgs::flag(const std::string& key) const {
  auto found = value(key, false);
  if (!found) return make_error(found.error());
  if (!found->is_boolean()) return make_error(invalid(key, expected(*found, "a boolean")));
  return found->get<bool>();
}

Expected<std::optional<std::string>> CommandArgs::optional_text(const std::string& key) const {
  auto found = value(key, true);
  if (!found) return make_error(found.error());
  if (found->is_null()) return std::optional<std::string>();
  if (!found->is_string()) return make_error(invalid(key, expected(*found, "a string")));
  return std::optional<std::string>(found->get<std::string>());
}

Expected<std::optional<std::uint32_t>> CommandArgs::optional_u32(const std::string& key) const {
  auto found = value(key, true);
  if (!found) return make_error(found.error());
  if (found->is_null()) return std::optional<std::uint32_t>();
  auto number = read_unsigned(*found, std::numeric_limits<std::uint32_t>::max(), "u32");
  if (!number) return make_error(invalid(key, number.error()));
  return std::optional<std::uint32_t>(static_cast<std::uint32_t>(*number));
}

Expected<std::vector<std::string>> CommandArgs::texts(const std::string& key) const {
  auto found = value(key, false);
  if (!found) return make_error(found.error());
  if (!found->is_array()) return make_error(invalid(key, expected(*found, "a sequence")));
  std::vector<std::string> values;
  for (const auto& element : *found) {
    if (!element.is_string()) return make_error(invalid(key, expected(element, "a string")));
    values.push_back(element);
  }
  return values;
}

Expected<Json> CommandArgs::record(const std::string& key) const { return value(key, false); }

}  // namespace corvane
