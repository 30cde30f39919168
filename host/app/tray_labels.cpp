#include "app/tray_labels.h"

#include "commands/args.h"

namespace corvane {

nimbra::Expected<TrayLabels> tray_labels_from(const nimbra::Json& value) {
  auto fields = record_fields(value, {"open", "quit", "tooltip"}, 3);
  if (!fields) return nimbra::make_error(fields.error());
  for (const auto& field : *fields) {
    if (!field.is_string()) return nimbra::make_error("invalid type: expected a string");
  }
  return TrayLabels{(*fields)[0], (*fields)[1], (*fields)[2]};
}

}  // namespace corvane
