#pragma once

#include <string>
#include <vector>

#include "nimbra/json.h"

namespace corvane {

struct EnvelopeItem {
  nimbra::Json header;
  nimbra::Json payload;
};

struct ParsedEnvelope {
  nimbra::Json header;
  std::vector<EnvelopeItem> items;
};

// Reads an envelope back the way the service does: a header line, then each
// item's header line and exactly `length` bytes of payload with a newline.
inline ParsedEnvelope parse_envelope(const std::string& text) {
  ParsedEnvelope envelope;
  std::size_t line_end = text.find('\n');
  envelope.header = nimbra::Json::parse(text.substr(0, line_end));
  std::size_t position = line_end + 1;
  while (position < text.size()) {
    line_end = text.find('\n', position);
    nimbra::Json header = nimbra::Json::parse(text.substr(position, line_end - position));
    position = line_end + 1;
    std::size_t length = header.at("length").get<std::size_t>();
    envelope.items.push_back({header, nimbra::Json::parse(text.substr(position, length))});
    position += length;
    if (position < text.size() && text[position] == '\n') ++position;
  }
  return envelope;
}

// The envelopes whose first item is of `type` ("event", "transaction", "log").
inline std::vector<ParsedEnvelope> of_type(const std::vector<std::string>& envelopes, const std::string& type) {
  std::vector<ParsedEnvelope> matching;
  for (const std::string& text : envelopes) {
    ParsedEnvelope envelope = parse_envelope(text);
    if (!envelope.items.empty() && envelope.items[0].header.at("type") == type) matching.push_back(envelope);
  }
  return matching;
}

}  // namespace corvane
