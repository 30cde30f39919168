#include "asset_table.h"

#include <brotli/decode.h>

#include <algorithm>

namespace corvane {

std::span<const AssetEntry> asset_table() { return {kAssetTable, kAssetCount}; }

std::vector<std::string> csp_script_hashes() {
  std::vector<std::string> hashes;
  for (const char* const* hash = kCspScriptHashes; *hash != nullptr; ++hash) hashes.emplace_back(*hash);
  return hashes;
}

std::optional<nimbra::Bytes> decompress(const AssetEntry& entry) {
  nimbra::Bytes bytes(entry.original_size);
  std::size_t size = bytes.size();
  if (BrotliDecoderDecompress(entry.size, entry.data, &size, bytes.data()) != BROTLI_DECODER_RESULT_SUCCESS ||
      size != entry.original_size) {
    return std::nullopt;
  }
  return bytes;
}

std::optional<nimbra::Bytes> EmbeddedAssets::get(std::string_view key) const {
  auto table = asset_table();
  auto found = std::lower_bound(table.begin(), table.end(), key,
                                [](const AssetEntry& entry, std::string_view wanted) { return entry.key < wanted; });
  if (found == table.end() || found->key != key) return std::nullopt;
  return decompress(*found);
}

}  // namespace corvane
