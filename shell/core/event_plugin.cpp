#include "event_plugin.h"

#include "nimbra/app.h"

namespace nimbra {

bool EventPlugin::handle(HostApp& app, const std::string& command, CommandRequest& request) {
  if (command != "emit" && command != "emit_to") return false;
  const JsonBody* body = request.json();
  if (body == nullptr) {
    request.reply.reject("command " + request.name + " expects JSON arguments");
    return true;
  }
  Json args = Json::parse(body->text, nullptr, false);
  bool to_label = command == "emit_to";
  if (!args.is_object() || !args.contains("event") || !args["event"].is_string() ||
      (to_label && !(args.contains("target") && args["target"].is_string()))) {
    request.reply.reject("invalid args for command " + request.name + ": expected an event name" +
                         (to_label ? " and a target label" : ""));
    return true;
  }
  Json payload = args.value("payload", Json());
  std::string event = args["event"];
  Status sent =
      to_label ? app.emit_event_to(args["target"].get<std::string>(), event, payload) : app.emit_event(event, payload);
  if (sent) {
    request.reply.resolve(nullptr);
  } else {
    request.reply.reject(sent.error());
  }
  return true;
}

}  // namespace nimbra
