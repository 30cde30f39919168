#include "nimbra/resources_plugin.h"

#include "nimbra/app.h"
#include "plugins/plugin_args.h"

namespace nimbra {

bool ResourcesPlugin::handle(HostApp&, const std::string& command, CommandRequest& request) {
  if (command != "close") return false;
  auto args = object_args(request);
  if (!args) return true;
  auto rid = args->find("rid");
  if (rid == args->end() || !rid->is_number_unsigned() || rid->get<std::uint64_t>() > UINT32_MAX) {
    request.reply.reject("invalid args for command " + request.name + ": expected a resource id `rid`");
    return true;
  }
  if (!close(request.window_label, rid->get<std::uint32_t>())) {
    request.reply.reject("resource id " + std::to_string(rid->get<std::uint64_t>()) + " is invalid");
    return true;
  }
  request.reply.resolve(nullptr);
  return true;
}

void ResourcesPlugin::window_closing(HostApp&, Window& window) {
  std::lock_guard lock(mutex_);
  std::erase_if(resources_, [&](const auto& entry) { return entry.first.first == window.label(); });
}

std::uint32_t ResourcesPlugin::add(const std::string& window_label, std::shared_ptr<void> resource) {
  std::lock_guard lock(mutex_);
  std::uint32_t rid = next_rid_++;
  resources_[{window_label, rid}] = std::move(resource);
  return rid;
}

bool ResourcesPlugin::close(const std::string& window_label, std::uint32_t rid) {
  std::lock_guard lock(mutex_);
  return resources_.erase({window_label, rid}) > 0;
}

}  // namespace nimbra
