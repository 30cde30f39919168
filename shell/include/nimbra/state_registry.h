#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

namespace nimbra {

// The managed singletons of an application, one per type, registered once and
// looked up by type from any thread.
class StateRegistry {
 public:
  // Registers the state; false when one of this type exists already, which
  // is then kept.
  template <class T>
  bool manage(std::shared_ptr<T> state) {
    std::lock_guard lock(mutex_);
    return states_.emplace(std::type_index(typeid(T)), std::move(state)).second;
  }

  // The state of that type, or null when none was registered.
  template <class T>
  std::shared_ptr<T> try_get() const {
    std::lock_guard lock(mutex_);
    auto found = states_.find(std::type_index(typeid(T)));
    if (found == states_.end()) return nullptr;
    return std::static_pointer_cast<T>(found->second);
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace nimbra
