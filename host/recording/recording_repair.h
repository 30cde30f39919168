#pragma once

#include <filesystem>

#include "nimbra/result.h"

namespace corvane {

// Gives a recording that a crash, a kill or a power loss cut off its final
// name as a playable file: the whole fragments it holds (all but the last
// second or so) get the index a finished file ends with, the torn rest is
// cut away, and a sidecar is written unless one is there. Answers the final
// path. A file stays as it is when its header does not parse, when no whole
// fragment of its video decodes, when it is damaged before its torn end (so
// that cutting would lose good fragments) or when its final name is taken.
nimbra::Expected<std::filesystem::path> repair_unfinished_recording(const std::filesystem::path& part);

// Repairs every unfinished recording of the recorder's own that an earlier
// run left in `folder` (a recording's or a saved clip's stamped name and
// ".part", a regular file of this user; clip-buffer segments aside), leaving
// alone the files this process's writers have open, and removes those that
// cannot be repaired (one killed before its first fragment holds only a
// header) unless their final name is taken. A member's file of another name
// and a link of such a name are never read, written or removed. Each
// outcome is logged.
void repair_unfinished_recordings(const std::filesystem::path& folder);

}  // namespace corvane
