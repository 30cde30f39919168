#include "updater/update_signature.h"

#include <sodium.h>

#include <optional>
#include <string>
#include <vector>

#include "encoding/base64.h"

namespace corvane {

namespace {

constexpr std::size_t kSignatureBytes = 2 + 8 + crypto_sign_BYTES;
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

bool ed25519_valid(const UpdateKey& key, std::string_view signature, std::string_view message) {
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                     reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                     key.ed25519.data()) == 0;
}

}  // namespace

nimbra::Expected<UpdateSignature> read_update_signature(const UpdateKey& key, std::string_view signature_file) {
  std::vector<std::string> lines = lines_of(signature_file);
  if (lines.size() < 4 || !lines[0].starts_with("untrusted comment:") || !lines[2].starts_with(kTrustedPrefix)) {
    return nimbra::make_error("updater: the signature is not a signature file");
  }
  std::optional<std::string> signature = base64_decode(lines[1]);
  std::optional<std::string> global = base64_decode(lines[3]);
  if (!signature || signature->size() != kSignatureBytes || !global || global->size() != crypto_sign_BYTES) {
    return nimbra::make_error("updater: the signature is not a signature file");
  }
  std::string algorithm = signature->substr(0, 2);
  if (algorithm != "Ed" && algorithm != "ED") {
    return nimbra::make_error("updater: the signature's algorithm is unknown");
  }
  if (signature->compare(2, 8, reinterpret_cast<const char*>(key.id.data()), key.id.size()) != 0) {
    return nimbra::make_error("updater: the package is signed with another key");
  }
  return UpdateSignature{algorithm == "ED", signature->substr(10), std::move(*global),
                         lines[2].substr(kTrustedPrefix.size())};
}

nimbra::Status verify_update_signature(const UpdateKey& key, const UpdateSignature& signature,
                                       std::string_view package) {
  if (sodium_init() < 0) return nimbra::make_error("updater: the signature library did not start");
  bool valid = false;
  if (signature.prehashed) {
    unsigned char hash[crypto_generichash_BYTES_MAX];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(package.data()), package.size(),
                       nullptr, 0);
    valid = ed25519_valid(key, signature.ed25519, std::string_view(reinterpret_cast<const char*>(hash), sizeof hash));
  } else {
    valid = ed25519_valid(key, signature.ed25519, package);
  }
  if (!valid) return nimbra::make_error("updater: the package's signature does not match");
  if (!ed25519_valid(key, signature.global, signature.ed25519 + signature.trusted_comment)) {
    return nimbra::make_error("updater: the signature's trusted comment does not match");
  }
  return nimbra::Status::success();
}

}  // namespace corvane
