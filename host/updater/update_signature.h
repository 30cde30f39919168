#pragma once

#include <string_view>

#include "nimbra/result.h"
#include "updater/updater_plugin.h"

namespace corvane {

// Checks a package against its signature file as the signing tool writes it:
// the key id must be ours, the Ed25519 signature must cover the package (as
// is, or as its BLAKE2b-512 hash for the prehashed form), and the global
// signature must cover that signature and the trusted comment.
nimbra::Status verify_update_signature(const UpdateKey& key, std::string_view signature_file, std::string_view package);

}  // namespace corvane
