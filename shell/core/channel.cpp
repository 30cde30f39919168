#include "nimbra/channel.h"

#include <algorithm>
#include <cctype>

#include "nimbra/app.h"

namespace nimbra {

namespace {

constexpr std::string_view kChannelPrefix = "__CHANNEL__:";

}  // namespace

std::string channel_event_name(const std::string& id) { return "nimbra:channel:" + id; }

Status Channel::send(const HostApp& app, const Json& message) const {
  return app.emit_event_to(window_label, channel_event_name(id), message);
}

Expected<Channel> read_channel(const Json& value, const std::string& window_label) {
  std::string text = value.is_string() ? value.get<std::string>() : "";
  std::string id = text.starts_with(kChannelPrefix) ? text.substr(kChannelPrefix.size()) : "";
  bool valid = !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_';
  });
  if (!valid) return make_error("expected a callback channel");
  return Channel{window_label, id};
}

}  // namespace nimbra
