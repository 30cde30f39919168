#include "nimbra/dialogs.h"

namespace nimbra {

DialogLabels dialog_labels_from(const Json& value) {
  DialogLabels labels;
  if (!value.is_object()) return labels;
  auto text = [&](const char* key) {
    auto found = value.find(key);
    return found != value.end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  labels.accept = text("accept");
  labels.reject = text("reject");
  labels.file_name = text("fileName");
  labels.file_type = text("fileType");
  labels.look_in = text("lookIn");
  return labels;
}

}  // namespace nimbra
