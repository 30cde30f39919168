#include "plugin_args.h"

namespace nimbra {

std::optional<Json> object_args(CommandRequest& request) {
  const JsonBody* body = request.json();
  auto read = body == nullptr ? Expected<Json>(Json()) : read_json(body->text);
  if (!read) {
    request.reply.reject("invalid args for command " + request.name + ": " + read.error());
    return std::nullopt;
  }
  Json args = std::move(*read);
  if (!args.is_object()) {
    request.reply.reject("invalid args for command " + request.name + ": expected a JSON object");
    return std::nullopt;
  }
  return args;
}

std::optional<std::string> text_arg(CommandRequest& request, const Json& args, const char* name) {
  auto found = args.find(name);
  if (found == args.end() || !found->is_string()) {
    request.reply.reject("invalid args for command " + request.name + ": expected text `" + name + "`");
    return std::nullopt;
  }
  return found->get<std::string>();
}

}  // namespace nimbra
