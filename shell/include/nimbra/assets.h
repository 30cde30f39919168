#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "nimbra/command.h"

namespace nimbra {

// The files served on the app origin, looked up by their exact URL path
// ("/index.html").
class AssetProvider {
 public:
  virtual ~AssetProvider() = default;
  virtual std::optional<Bytes> get(std::string_view key) const = 0;
};

// Serves the files of one folder: for tests and development builds. Keys
// that would leave the folder are not found.
class DirectoryAssets : public AssetProvider {
 public:
  explicit DirectoryAssets(std::filesystem::path root);
  std::optional<Bytes> get(std::string_view key) const override;

 private:
  std::filesystem::path root_;
};

struct ServedAsset {
  Bytes body;
  std::string content_type;
};

// Answers a request of the app origin for `path` (the URL's path, still
// percent-encoded): the fallbacks to the main page, the content type, and
// the security policy placed in HTML pages.
std::optional<ServedAsset> serve_app_asset(const AssetProvider& assets, std::string_view path,
                                           const std::string& content_security_policy);

std::string percent_decode(std::string_view text);
std::string content_type_for(std::string_view path, const Bytes& body);
// Puts the policy into the page's head as a meta element.
Bytes with_policy_meta(const Bytes& html, const std::string& policy);

}  // namespace nimbra
