#include <gio/gio.h>

#include <string>

#include "platform/trash.h"

namespace corvane {

namespace {

class GioTrash : public Trash {
 public:
  nimbra::Status move_to_trash(const std::vector<std::filesystem::path>& files) override {
    for (const auto& path : files) {
      GFile* file = g_file_new_for_path(path.c_str());
      GError* error = nullptr;
      bool moved = g_file_trash(file, nullptr, &error);
      g_object_unref(file);
      if (!moved) {
        // GIO sets the error whenever it fails.
        std::string message = error->message;
        g_error_free(error);
        return nimbra::make_error(message);
      }
    }
    return nimbra::Status::success();
  }
};

}  // namespace

Trash& gio_trash() {
  static GioTrash trash;
  return trash;
}

}  // namespace corvane
