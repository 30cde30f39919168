#include "nimbra/assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace nimbra {
namespace {

class MapAssets : public AssetProvider {
 public:
  explicit MapAssets(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  std::optional<Bytes> get(std::string_view key) const override {
    auto found = files_.find(std::string(key));
    if (found == files_.end()) return std::nullopt;
    return Bytes(found->second.begin(), found->second.end());
  }

 private:
  std::map<std::string, std::string> files_;
};

std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(ServeAppAsset, LooksUpWithTheFallbacks) {
  MapAssets assets({{"/index.html", "<html>main</html>"},
                    {"/overlay.html", "<html>overlay</html>"},
                    {"/docs/index.html", "<html>docs</html>"},
                    {"/assets/a b.js", "export {}"},
                    {"/data.json", "{}"}});
  struct Case {
    const char* path;
    const char* body;
    const char* type;
  } cases[] = {
      {"", "<html>main</html>", "text/html"},
      {"/", "<html>main</html>", "text/html"},
      {"/overlay", "<html>overlay</html>", "text/html"},
      {"/overlay.html/", "<html>overlay</html>", "text/html"},
      {"/docs", "<html>docs</html>", "text/html"},
      {"/mobile", "<html>main</html>", "text/html"},
      {"/audios/events/call.wav", "<html>main</html>", "text/html"},
      {"/assets/a%20b.js", "export {}", "text/javascript"},
      {"/data.json", "{}", "application/json"},
  };
  for (const auto& c : cases) {
    auto served = serve_app_asset(assets, c.path, "");
    ASSERT_TRUE(served) << c.path;
    EXPECT_EQ(text_of(served->body), c.body) << c.path;
    EXPECT_EQ(served->content_type, c.type) << c.path;
  }
  EXPECT_FALSE(serve_app_asset(MapAssets({}), "/index.html", ""));
}

TEST(ServeAppAsset, PutsThePolicyIntoHtmlOnly) {
  MapAssets assets({{"/index.html", "<!doctype html><html><HEAD lang=\"en\"><title>x</title></head></html>"},
                    {"/app.js", "<head>"}});
  auto page = serve_app_asset(assets, "/", "script-src 'self' \"x\"");
  EXPECT_EQ(text_of(page->body),
            "<!doctype html><html><HEAD lang=\"en\"><meta http-equiv=\"Content-Security-Policy\" "
            "content=\"script-src 'self' &quot;x&quot;\"><title>x</title></head></html>");
  EXPECT_EQ(text_of(serve_app_asset(assets, "/app.js", "default-src 'none'")->body), "<head>");
  EXPECT_EQ(text_of(with_policy_meta(Bytes{'<', 'p', '>'}, "a")),
            "<meta http-equiv=\"Content-Security-Policy\" content=\"a\"><p>");
  // "<header>" is not the head element.
  EXPECT_EQ(text_of(with_policy_meta(Bytes{'<', 'h', 'e', 'a', 'd', 'e', 'r', '>'}, "a")).rfind("<meta", 0), 0u);
}

TEST(ContentType, FallsBackToTheContent) {
  EXPECT_EQ(content_type_for("/font.WOFF2", {}), "font/woff2");
  EXPECT_EQ(content_type_for("/noext", Bytes{' ', '<', 'h', 't', 'm', 'l', '>'}), "text/html");
  EXPECT_EQ(content_type_for("/v1.2/noext", Bytes{1, 2}), "application/octet-stream");
}

TEST(PercentDecode, LeavesBrokenEscapesAlone) {
  EXPECT_EQ(percent_decode("a%2Fb%zz%4"), "a/b%zz%4");
  EXPECT_EQ(percent_decode("%C3%B1"), "\xC3\xB1");
}

TEST(DirectoryAssets, StaysInsideItsFolder) {
  namespace fs = std::filesystem;
  fs::path base = fs::temp_directory_path() / ("nimbra-assets-" + std::to_string(::getpid()));
  fs::create_directories(base / "root/sub");
  std::ofstream(base / "root/sub/ok.txt") << "ok";
  std::ofstream(base / "secret.txt") << "secret";
  fs::create_symlink(base / "secret.txt", base / "root/link.txt");
  DirectoryAssets assets(base / "root");
  EXPECT_EQ(text_of(*assets.get("/sub/ok.txt")), "ok");
  EXPECT_FALSE(assets.get("/../secret.txt"));
  EXPECT_FALSE(assets.get("/sub/../../secret.txt"));
  EXPECT_FALSE(assets.get("/link.txt"));
  EXPECT_FALSE(assets.get("/sub"));
  EXPECT_FALSE(assets.get("sub/ok.txt"));
  fs::remove_all(base);
}

}  // namespace
}  // namespace nimbra
