#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nimbra/command.h"
#include "nimbra/json.h"
#include "nimbra/result.h"

namespace corvane {

// The named arguments of one host command, decoded one at a time. Every
// failure is the rejection text the page receives.
class CommandArgs {
 public:
  explicit CommandArgs(const nimbra::CommandRequest& request);

  nimbra::Expected<std::string> text(const std::string& key) const;
  nimbra::Expected<std::uint32_t> u32(const std::string& key) const;
  nimbra::Expected<std::uint64_t> u64(const std::string& key) const;
  nimbra::Expected<bool> flag(const std::string& key) const;
  nimbra::Expected<std::optional<std::string>> optional_text(const std::string& key) const;
  nimbra::Expected<std::optional<std::uint32_t>> optional_u32(const std::string& key) const;
  nimbra::Expected<std::vector<std::string>> texts(const std::string& key) const;
  // The value of a record argument, after the duplicate-field check; the
  // record's own decoder reads its fields.
  nimbra::Expected<nimbra::Json> record(const std::string& key) const;

  // A record argument read by its decoder, whose message becomes the
  // invalid-arguments text.
  template <class Decode>
  auto decoded(const std::string& key, Decode decode) const -> decltype(decode(nimbra::Json())) {
    auto found = record(key);
    if (!found) return nimbra::make_error(found.error());
    auto result = decode(*found);
    if (!result) return nimbra::make_error(invalid(key, result.error()));
    return result;
  }

  // The invalid-arguments text for `key` with the reader's own message.
  std::string invalid(const std::string& key, const std::string& message) const;

 private:
  nimbra::Expected<nimbra::Json> value(const std::string& key, bool optional) const;

  std::string command_;
  bool bytes_body_ = false;
  nimbra::Json object_;
  // The reader's refusal of a body nested too deeply.
  std::optional<std::string> too_deep_;
  // Top-level keys whose value holds an object with a field given twice,
  // with the reader's message for it.
  std::vector<std::pair<std::string, std::string>> duplicates_;
};

// Decoders of the reader's value kinds, shared with the record decoders.
// They answer the reader's message on failure.
nimbra::Expected<std::uint64_t> read_unsigned(const nimbra::Json& value, std::uint64_t max, const char* kind);
nimbra::Expected<double> read_number(const nimbra::Json& value);

// A record from an object with its field names (every listed field required,
// others ignored) or an array of exactly its field values in order.
// Answers the values in field order, or the reader's message.
nimbra::Expected<std::vector<nimbra::Json>> record_fields(const nimbra::Json& value,
                                                          const std::vector<std::string>& fields, std::size_t required);

}  // namespace corvane
