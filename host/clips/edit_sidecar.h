#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "clips/clips_state.h"
#include "nimbra/files.h"
#include "nimbra/json.h"
#include "nimbra/result.h"

namespace corvane {

// The edit document beside a clip, kept as the editor wrote it: the host
// never parses it. Only clips of the open folder have one; a picked file's
// token is no clip path.

// The sidecar's text, or null when it is missing, unreadable, no regular
// file (a link is not followed), larger than 1 MiB or not valid UTF-8.
nimbra::Expected<nimbra::Json> read_edit_sidecar(ClipsState& state, const std::string& path);

// Replaces the sidecar with `json` byte for byte. The text goes to a
// temporary file of its own beside the sidecar, which is then renamed over
// it: a write that fails leaves the old sidecar whole and no temporary file,
// and of two writes at once the last rename wins whole. A link in the
// sidecar's place is replaced, never written through. Failures name the
// file and the system's reason. A text larger than 1 MiB, which the reader
// would refuse, is refused before anything is written.
nimbra::Status write_edit_sidecar(ClipsState& state, const std::string& path, std::string_view json,
                                  const nimbra::WriteCall& write_call = ::write);

}  // namespace corvane
