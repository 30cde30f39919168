#include "config/asset_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace corvane {
namespace {

namespace fs = std::filesystem;

nimbra::Bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return nimbra::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(AssetTable, HoldsEveryBuiltFileExactly) {
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(WEB_DIST)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    std::string key = "/" + fs::relative(entry.path(), WEB_DIST).generic_string();
    auto stored = EmbeddedAssets().get(key);
    ASSERT_TRUE(stored) << key;
    EXPECT_EQ(*stored, read_file(entry.path())) << key;
  }
  EXPECT_EQ(files, asset_table().size());
  ASSERT_GE(files, 2u);
  EXPECT_TRUE(std::is_sorted(asset_table().begin(), asset_table().end(),
                             [](const AssetEntry& a, const AssetEntry& b) { return std::string_view(a.key) < b.key; }));
}

TEST(AssetTable, ServesTheMainPageForUnknownPaths) {
  EmbeddedAssets assets;
  auto main = assets.get("/index.html");
  ASSERT_TRUE(main);
  for (const char* path : {"", "/", "/mobile", "/audios/events/call.wav"}) {
    auto served = nimbra::serve_app_asset(assets, path, "");
    ASSERT_TRUE(served) << path;
    EXPECT_EQ(served->body, *main) << path;
    EXPECT_EQ(served->content_type, "text/html");
  }
  EXPECT_FALSE(assets.get("/index"));
  EXPECT_FALSE(assets.get("index.html"));
}

}  // namespace
}  // namespace corvane
