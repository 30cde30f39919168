#include "app_plugins.h"
#include "nimbra/app.h"

namespace nimbra {

// The version of our shell, reported to pages as nimbra_version.
constexpr const char* kShellVersion = "1.0.0";

bool AppInfoPlugin::handle(HostApp& app, const std::string& command, CommandRequest& request) {
  const Context& context = app.context();
  if (command == "version") return request.reply.resolve(context.version), true;
  if (command == "name") return request.reply.resolve(context.product_name), true;
  if (command == "identifier") return request.reply.resolve(context.identifier), true;
  if (command == "nimbra_version") return request.reply.resolve(kShellVersion), true;
  if (command == "supports_multiple_windows") return request.reply.resolve(true), true;
  // Not installed as a package of the system.
  if (command == "bundle_type") return request.reply.resolve(nullptr), true;
  return false;
}

}  // namespace nimbra
