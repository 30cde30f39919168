#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "platform/trash.h"

namespace corvane {

// Records each list it is handed and moves nothing; with `failure` set it
// answers that text instead.
class FakeTrash : public Trash {
 public:
  nimbra::Status move_to_trash(const std::vector<std::filesystem::path>& files) override {
    std::lock_guard lock(mutex_);
    moves_.push_back(files);
    if (failure) return nimbra::make_error(*failure);
    return nimbra::Status::success();
  }

  std::vector<std::vector<std::filesystem::path>> moves() const {
    std::lock_guard lock(mutex_);
    return moves_;
  }

  std::optional<std::string> failure;

 private:
  mutable std::mutex mutex_;
  std::vector<std::vector<std::filesystem::path>> moves_;
};

}  // namespace corvane
