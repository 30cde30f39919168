#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "nimbra/plugin.h"

namespace nimbra {

// The "resources" plug-in, built into every application: objects the host holds for a page between its
// calls (a pending update, say), each named to the page by a number. A page
// reaches only its own window's objects and releases them with "close";
// closing the window releases the rest.
class ResourcesPlugin : public Plugin {
 public:
  std::string name() const override { return "resources"; }
  bool handle(HostApp& app, const std::string& command, CommandRequest& request) override;
  void window_closing(HostApp& app, Window& window) override;

  std::uint32_t add(const std::string& window_label, std::shared_ptr<void> resource);
  template <class T>
  std::shared_ptr<T> get(const std::string& window_label, std::uint32_t rid) const {
    std::lock_guard lock(mutex_);
    auto found = resources_.find({window_label, rid});
    return found == resources_.end() ? nullptr : std::static_pointer_cast<T>(found->second);
  }
  bool close(const std::string& window_label, std::uint32_t rid);

 private:
  mutable std::mutex mutex_;
  std::uint32_t next_rid_ = 1;
  std::map<std::pair<std::string, std::uint32_t>, std::shared_ptr<void>> resources_;
};

}  // namespace nimbra
