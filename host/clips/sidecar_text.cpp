#include "clips/sidecar_text.h"

#include "nimbra/files.h"
#include "recording/recording_files.h"

namespace corvane {

nimbra::Expected<std::string> read_sidecar_text(const std::filesystem::path& video, const std::string& name) {
  return nimbra::read_regular_file(sidecar_path(video, name), kLargestSidecar, nimbra::Links::Refuse);
}

}  // namespace corvane
