#pragma once

#include <string>
#include <string_view>

#include "nimbra/result.h"
#include "updater/updater_plugin.h"

namespace corvane {

// A signature file as the signing tool writes it, read before anything is
// downloaded: its form, its algorithm and its key id are checked then.
struct UpdateSignature {
  // "ED": the signature covers the package's BLAKE2b-512 hash; "Ed": the
  // package as is.
  bool prehashed = false;
  std::string ed25519;
  std::string global;
  std::string trusted_comment;
};

// The signature file's parts, when it is one, of a known algorithm, and made
// with our key.
nimbra::Expected<UpdateSignature> read_update_signature(const UpdateKey& key, std::string_view signature_file);

// Checks a package against a signature read above: the Ed25519 signature
// must cover the package (or its hash), and the global signature that
// signature and the trusted comment.
nimbra::Status verify_update_signature(const UpdateKey& key, const UpdateSignature& signature,
                                       std::string_view package);

}  // namespace corvane
