#include "clips/edit_sidecar.h"

#include "clips/clip_paths.h"
#include "clips/sidecar_text.h"
#include "recording/recording_files.h"

namespace corvane {

nimbra::Expected<nimbra::Json> read_edit_sidecar(ClipsState& state, const std::string& path) {
  auto clip = resolve_clip_path(state, path);
  if (!clip) return nimbra::make_error(clip.error());
  auto text = read_sidecar_text(*clip, "edit.json");
  if (!text || !nimbra::is_valid_utf8(*text)) return nimbra::Json(nullptr);
  return nimbra::Json(std::move(*text));
}

nimbra::Status write_edit_sidecar(ClipsState& state, const std::string& path, std::string_view json,
                                  const nimbra::WriteCall& write_call) {
  auto clip = resolve_clip_path(state, path);
  if (!clip) return nimbra::make_error(clip.error());
  // A sidecar the reader would refuse is not written: the edit would be lost
  // on the next opening all the same, and the older one stays readable.
  if (json.size() > kLargestSidecar) {
    return nimbra::make_error("edit document larger than " + std::to_string(kLargestSidecar) + " bytes");
  }
  return nimbra::write_file_atomically(sidecar_path(*clip, "edit.json"), json, nimbra::Links::Refuse, write_call);
}

}  // namespace corvane
