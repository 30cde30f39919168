#include "app_plugins.h"
#include "nimbra/app.h"
#include "nimbra/paths.h"
#include "plugin_args.h"

namespace nimbra {

namespace {

namespace fs = std::filesystem;

std::optional<std::vector<std::string>> texts(CommandRequest& request, const Json& args, const char* name) {
  auto found = args.find(name);
  std::vector<std::string> values;
  if (found != args.end() && found->is_array()) {
    for (const auto& value : *found) {
      if (!value.is_string()) break;
      values.push_back(value);
    }
    if (values.size() == found->size()) return values;
  }
  request.reply.reject("invalid args for command " + request.name + ": expected a list of texts `" + name + "`");
  return std::nullopt;
}

fs::path joined(const std::vector<std::string>& parts) {
  fs::path path;
  for (const auto& part : parts) path /= part;
  return path;
}

}  // namespace

bool PathPlugin::handle(HostApp& app, const std::string& command, CommandRequest& request) {
  static const std::set<std::string> kCommands = {"resolve_directory", "join",     "normalize", "resolve",
                                                  "dirname",           "basename", "extname",   "is_absolute"};
  if (!kCommands.contains(command)) return false;
  auto args = object_args(request);
  if (!args) return true;

  if (command == "resolve_directory") {
    auto directory = text_arg(request, *args, "directory");
    if (!directory) return true;
    auto folder = named_directory(*directory, app.context().identifier);
    if (!folder) return request.reply.reject(folder.error()), true;
    std::string inside = args->value("path", "");
    fs::path path = inside.empty() ? *folder : *folder / inside;
    return request.reply.resolve(path.lexically_normal().string()), true;
  }
  if (command == "join" || command == "resolve") {
    auto parts = texts(request, *args, "paths");
    if (!parts) return true;
    fs::path path = joined(*parts);
    if (command == "resolve") path = fs::absolute(path);
    return request.reply.resolve(path.lexically_normal().string()), true;
  }
  auto text = text_arg(request, *args, "path");
  if (!text) return true;
  fs::path path(*text);
  if (command == "normalize") return request.reply.resolve(path.lexically_normal().string()), true;
  if (command == "is_absolute") return request.reply.resolve(path.is_absolute()), true;
  fs::path name = path.filename().empty() ? path.parent_path().filename() : path.filename();
  if (command == "basename") return request.reply.resolve(name.string()), true;
  if (command == "extname") {
    std::string extension = name.extension().string();
    if (extension.empty()) return request.reply.reject("path " + *text + " has no extension"), true;
    return request.reply.resolve(extension.substr(1)), true;
  }
  fs::path parent = path.filename().empty() ? path.parent_path().parent_path() : path.parent_path();
  return request.reply.resolve(parent.string()), true;
}

}  // namespace nimbra
