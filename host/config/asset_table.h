#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nimbra/assets.h"

namespace corvane {

// One embedded front-end file, stored Brotli-compressed.
struct AssetEntry {
  const char* key;
  const unsigned char* data;
  std::size_t size;
  std::size_t original_size;
};

// Generated at build time from the front-end build, sorted by key.
extern const AssetEntry kAssetTable[];
extern const std::size_t kAssetCount;
// The policy hash sources of the scripts the shell injects, ending with null.
extern const char* const kCspScriptHashes[];

std::span<const AssetEntry> asset_table();
std::vector<std::string> csp_script_hashes();

// The embedded files, decompressed on every request: nothing is kept
// decompressed in memory.
class EmbeddedAssets : public nimbra::AssetProvider {
 public:
  std::optional<nimbra::Bytes> get(std::string_view key) const override;
};

std::optional<nimbra::Bytes> decompress(const AssetEntry& entry);

}  // namespace corvane
