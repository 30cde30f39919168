#pragma once

#include <string>

#include "nimbra/json.h"
#include "nimbra/result.h"

namespace nimbra {

class HostApp;

// A callback channel a page hands to a command: a text "__CHANNEL__:" and an
// id the page made. Messages go, in the order sent, as the event of that id
// to the window that called; only the page that made the id listens to it.
struct Channel {
  std::string window_label;
  std::string id;

  Status send(const HostApp& app, const Json& message) const;
};

std::string channel_event_name(const std::string& id);
Expected<Channel> read_channel(const Json& value, const std::string& window_label);

}  // namespace nimbra
