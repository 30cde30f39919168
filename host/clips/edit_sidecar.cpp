#include "clips/edit_sidecar.h"

#include "clips/clip_paths.h"
#include "recording/recording_files.h"

namespace corvane {

namespace {

// The editor's documents hold a few cuts and captions; one this large is
// none of its own.
constexpr std::uint64_t kLargestEditSidecar = 16 << 20;

}  // namespace

nimbra::Expected<nimbra::Json> read_edit_sidecar(ClipsState& state, const std::string& path) {
  auto clip = resolve_clip_path(state, path);
  if (!clip) return nimbra::make_error(clip.error());
  // A link could lead out of the folder: the sidecar is the file itself.
  auto text = nimbra::read_regular_file(sidecar_path(*clip, "edit.json"), kLargestEditSidecar, nimbra::Links::Refuse);
  if (!text || !nimbra::is_valid_utf8(*text)) return nimbra::Json(nullptr);
  return nimbra::Json(std::move(*text));
}

nimbra::Status write_edit_sidecar(ClipsState& state, const std::string& path, std::string_view json,
                                  const nimbra::WriteCall& write_call) {
  auto clip = resolve_clip_path(state, path);
  if (!clip) return nimbra::make_error(clip.error());
  return nimbra::write_file_atomically(sidecar_path(*clip, "edit.json"), json, nimbra::Links::Refuse, write_call);
}

}  // namespace corvane
