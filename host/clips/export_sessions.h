#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "clips/clips_state.h"
#include "nimbra/command.h"
#include "nimbra/result.h"
#include "platform/trash.h"

namespace corvane {

// Videos the page writes into the open clip folder in pieces: an edit export
// or an import. Each is written under a ".part" name and moved to its final
// name when it is finished, so the listing never shows one half written.
// File failures answer the system's text alone.

// Whether a name is an edit export's ".part" file, as begin_edit_export
// names them.
bool is_edit_export_part(std::string_view name);

// Starts an edit export, "edit-<Unix ms>-<id>.mp4.part" in the open folder;
// answers its id.
nimbra::Expected<std::uint32_t> begin_edit_export(ClipsState& state);

// Starts the import of a video of this name ("mp4", "m4v" or "mov" in any
// case, else "not a video") under the import name rules; answers its id.
nimbra::Expected<std::uint32_t> begin_import(ClipsState& state, const std::string& name);

// Writes the bytes at `position` of the session's file, which grows as
// needed; earlier bytes may be written again.
nimbra::Status write_export(ClipsState& state, std::uint32_t id, std::uint64_t position, const nimbra::Bytes& bytes);

// Ends the session and gives its file its final name, with `meta` (when
// given) as its "meta.json" sidecar; answers the final path. An edit export
// with `replace` takes the place of that clip of the open folder, whose files
// go to the bin; an import ignores `replace`. The session is gone whatever
// happens; a failure keeps every file, the original or the new one, where
// the library or the bin still shows it.
nimbra::Expected<std::string> finish_export(ClipsState& state, std::uint32_t id, const std::optional<std::string>& meta,
                                            const std::optional<std::string>& replace, Trash& trash);

// Drops the session, if there is one, and deletes its ".part" file.
void abort_export(ClipsState& state, std::uint32_t id);

}  // namespace corvane
