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

TEST(AssetTable, CarriesTheDefaultMediaByType) {
  EmbeddedAssets assets;
  struct Case {
    const char* path;
    const char* type;
  } cases[] = {
      {"/audios/ppt/own/mic_click_on.wav", "audio/wav"},
      {"/audios/ppt/own/mic_click_off.wav", "audio/wav"},
      {"/audios/ppt/others/mic_click_on.wav", "audio/wav"},
      {"/audios/ppt/others/mic_click_off.wav", "audio/wav"},
      {"/audios/whisper/whisper_notify.wav", "audio/wav"},
      {"/images/overlay-preview-game.webp", "image/webp"},
      {"/overlay.html", "text/html"},
  };
  for (const auto& c : cases) {
    auto served = nimbra::serve_app_asset(assets, c.path, "");
    ASSERT_TRUE(served) << c.path;
    EXPECT_EQ(served->content_type, c.type) << c.path;
    EXPECT_NE(served->body, *assets.get("/index.html")) << c.path;
  }
}

TEST(AssetTable, HashesEveryInjectedScriptInThePolicysForm) {
  auto hashes = csp_script_hashes();
  ASSERT_FALSE(hashes.empty());
  for (const auto& hash : hashes) {
    EXPECT_EQ(hash.size(), 53u) << hash;
    EXPECT_EQ(hash.rfind("'sha256-", 0), 0u) << hash;
    EXPECT_EQ(hash.back(), '\'') << hash;
  }
}

}  // namespace
}  // namespace corvane
