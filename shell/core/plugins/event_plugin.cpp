#include "app_plugins.h"
#include "nimbra/app.h"
#include "plugin_args.h"

namespace nimbra {

bool EventPlugin::handle(HostApp& app, const std::string& command, CommandRequest& request) {
  if (command != "emit" && command != "emit_to") return false;
  auto args = object_args(request);
  if (!args) return true;
  auto event = text_arg(request, *args, "event");
  if (!event) return true;
  Json payload = args->value("payload", Json());
  Status sent = Status::success();
  if (command == "emit_to") {
    auto target = text_arg(request, *args, "target");
    if (!target) return true;
    sent = app.emit_event_to(*target, *event, payload);
  } else {
    sent = app.emit_event(*event, payload);
  }
  sent ? request.reply.resolve(nullptr) : request.reply.reject(sent.error());
  return true;
}

}  // namespace nimbra
