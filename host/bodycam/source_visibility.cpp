#include "bodycam/source_visibility.h"

#include <optional>
#include <utility>
#include <variant>

namespace corvane {

nimbra::Json source_hidden_payload(bool hidden) { return {{"hidden", hidden}}; }

screencap::StreamCallback tell_source_visibility(const nimbra::HostApp& app, screencap::StreamCallback next) {
  // The stream calls back on one thread at a time, so the last told state
  // needs no lock.
  return [app, next = std::move(next), told = std::optional<bool>()](screencap::StreamEvent event) mutable {
    auto tell = [&](bool hidden) {
      if (told == hidden) return;
      told = hidden;
      (void)app.emit_event(kBodycamSourceHiddenEvent, source_hidden_payload(hidden));
    };
    if (auto* notice = std::get_if<screencap::HiddenEvent>(&event)) return tell(notice->hidden);
    if (std::holds_alternative<screencap::VideoEvent>(event)) tell(false);
    next(std::move(event));
  };
}

}  // namespace corvane
