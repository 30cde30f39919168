#pragma once

#include <string>
#include <string_view>

namespace nimbra {

// What stands in the place of a secret in every line the program writes.
inline constexpr std::string_view kFiltered = "[Filtered]";

// The text without credentials that would let a reader act as the member:
// bearer and basic authorisation, token, secret, password, key and code
// parameters of addresses ("?token=...", "&access_token=...", "#code=..."),
// such fields of JSON text ("refreshToken":"...") and "name=value" pairs of
// those names. The same rules as the page's report scrubber, for the lines
// the host writes.
std::string scrub_secrets(std::string_view text);

// Sends everything the process writes to its output and error output
// through scrub_secrets, a line at a time: std::cout, std::cerr, std::clog
// and the C streams stdout and stderr (printf, fprintf, perror, and the
// toolkit's messages, the page console's "js:" lines among them). A line is
// written when it ends, so a secret written in pieces is still seen whole;
// what is left of a line is written at exit. Installed once, at the start of
// the program.
void scrub_program_output();

}  // namespace nimbra
