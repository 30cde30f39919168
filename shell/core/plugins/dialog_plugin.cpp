#include <memory>

#include "nimbra/app.h"
#include "nimbra/core.h"
#include "nimbra/system_plugins.h"
#include "plugin_args.h"

namespace nimbra {

namespace {

Expected<DialogRequest> request_from(const std::string& command, const Json& args) {
  DialogRequest dialog;
  dialog.kind = command == "message" ? DialogRequest::Kind::Message
                : command == "open"  ? DialogRequest::Kind::Open
                                     : DialogRequest::Kind::Save;
  dialog.title = args.value("title", "");
  dialog.message = args.value("message", "");
  std::string level = args.value("kind", "info");
  dialog.level = level == "warning" ? DialogRequest::Level::Warning
                 : level == "error" ? DialogRequest::Level::Error
                                    : DialogRequest::Level::Info;
  std::string buttons = args.value("buttons", "ok");
  dialog.buttons = buttons == "okCancel" ? DialogRequest::Buttons::OkCancel
                   : buttons == "yesNo"  ? DialogRequest::Buttons::YesNo
                                         : DialogRequest::Buttons::Ok;
  dialog.multiple = args.value("multiple", false);
  dialog.directory = args.value("directory", false);
  dialog.default_path = args.value("defaultPath", "");
  dialog.labels = dialog_labels_from(args.value("labels", Json::object()));
  for (const auto& filter : args.value("filters", Json::array())) {
    if (!filter.is_object() || !filter.value("extensions", Json()).is_array()) {
      return make_error("a file filter needs a name and a list of extensions");
    }
    FileFilter parsed{filter.value("name", ""), {}};
    for (const auto& extension : filter["extensions"]) {
      if (!extension.is_string()) return make_error("a file extension must be text");
      parsed.extensions.push_back(extension);
    }
    dialog.filters.push_back(std::move(parsed));
  }
  return dialog;
}

}  // namespace

bool DialogPlugin::handle(HostApp& app, const std::string& command, CommandRequest& request) {
  if (command != "message" && command != "open" && command != "save") return false;
  auto args = object_args(request);
  if (!args) return true;
  Expected<DialogRequest> dialog = make_error("");
  try {
    dialog = request_from(command, *args);
  } catch (const Json::exception&) {
    dialog = make_error("dialog options have the wrong types");
  }
  if (!dialog) return request.reply.reject("invalid args for command " + request.name + ": " + dialog.error()), true;

  auto reply = std::make_shared<Reply>(std::move(request.reply));
  auto fs = std::dynamic_pointer_cast<FsPlugin>(app.plugin("fs"));
  DialogRequest shown = *dialog;
  app.backend().show_dialog(shown, [reply, fs, shown](DialogAnswer answer) {
    if (shown.kind == DialogRequest::Kind::Message) {
      reply->resolve(answer.confirmed);
      return;
    }
    if (answer.paths.empty()) {
      reply->resolve(nullptr);
      return;
    }
    if (fs && !shown.directory) {
      for (const auto& path : answer.paths) fs->allow_file(path);
    }
    bool many = shown.kind == DialogRequest::Kind::Open && shown.multiple;
    reply->resolve(many ? Json(answer.paths) : Json(answer.paths.front()));
  });
  return true;
}

}  // namespace nimbra
