#include "nimbra/app.h"
#include "nimbra/core.h"
#include "nimbra/system_plugins.h"
#include "plugin_args.h"

namespace nimbra {

bool OpenerPlugin::handle(HostApp& app, const std::string& command, CommandRequest& request) {
  if (command != "open_url" && command != "reveal_item_in_dir") return false;
  auto args = object_args(request);
  if (!args) return true;
  if (command == "open_url") {
    auto url = text_arg(request, *args, "url");
    if (!url) return true;
    bool in_scope = false;
    for (const auto& pattern : app.context().capability.url_scope) in_scope = in_scope || glob_match(pattern, *url);
    if (!in_scope) return request.reply.reject("not allowed to open url " + *url), true;
    Status opened = app.backend().open_url(*url);
    return (opened ? request.reply.resolve(nullptr) : request.reply.reject(opened.error())), true;
  }
  auto path = text_arg(request, *args, "path");
  if (!path) return true;
  std::error_code error;
  if (!std::filesystem::path(*path).is_absolute() || !std::filesystem::exists(*path, error)) {
    return request.reply.reject("no such file: " + *path), true;
  }
  Status shown = app.backend().reveal_path(*path);
  return (shown ? request.reply.resolve(nullptr) : request.reply.reject(shown.error())), true;
}

}  // namespace nimbra
