#include "updater/update_manifest.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "nimbra/json.h"

namespace corvane {
namespace {

TEST(UpdateManifest, FillsThePlaceholders) {
  EXPECT_EQ(fill_endpoint("https://s/updater/{{target}}/{{arch}}/latest.json", kUpdateTarget, kUpdateArch),
            "https://s/updater/linux/x86_64/latest.json");
}

TEST(UpdateManifest, ReadsThePlatformEntryBeforeTheTopLevel) {
  const std::string platform = "linux-x86_64";
  auto nested = read_release_manifest(
      R"({"version":"v0.58.0","notes":"n","pub_date":"2026-12-01T00:00:00Z","url":"top","signature":"top",
          "platforms":{"linux-x86_64":{"url":"u","signature":"s"}}})",
      platform);
  ASSERT_TRUE(nested) << nested.error();
  EXPECT_EQ(nested->version, "0.58.0");
  EXPECT_EQ(nested->url, "u");
  EXPECT_EQ(nested->signature, "s");
  EXPECT_EQ(nested->body, "n");
  EXPECT_EQ(nested->date, "2026-12-01T00:00:00Z");
  auto top = read_release_manifest(
      R"({"version":"0.58.0","url":"top","signature":"sig","platforms":{"windows-x86_64":{"url":"w","signature":"w"}}})",
      platform);
  ASSERT_TRUE(top) << top.error();
  EXPECT_EQ(top->url, "top");
  for (const char* unusable :
       {"not json", "[]", R"({"version":"0.58","url":"u","signature":"s"})", R"({"version":"0.58.0","url":"u"})",
        R"({"version":"0.58.0","platforms":{"windows-x86_64":{"url":"u","signature":"s"}}})"}) {
    EXPECT_FALSE(read_release_manifest(unusable, platform)) << unusable;
  }
}

// Copying or printing a value recurses: a manifest nested 200,000 deep once
// took the program down at every start. The reader refuses it whole.
TEST(UpdateManifest, ADeepManifestIsRefusedBeforeAnyValueIsBuilt) {
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  struct Case {
    std::string text;
  } cases[] = {
      {deep},
      {R"({"version":"0.58.0","url":"u","signature":"s","notes":)" + deep + "}"},
      {R"({"version":"0.58.0","platforms":{"linux-x86_64":{"url":"u","signature":"s","x":)" + deep + "}}}"},
      {std::string(200000, '{')},
  };
  for (const Case& c : cases) {
    auto read = read_release_manifest(c.text, "linux-x86_64");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), "the release JSON is unreadable: " + nimbra::json_too_deep_text());
  }
}

// A seeded fuzz: a usable manifest damaged byte by byte, cut, or wrapped in
// brackets. Every text is answered without a crash (the sanitizers judge),
// and every one accepted names a url and a signature.
TEST(UpdateManifest, DamagedManifestsAreReadOrRefusedWhole) {
  const std::string good =
      R"({"version":"0.58.0","notes":"n","pub_date":"2026-12-01T00:00:00Z","platforms":{"linux-x86_64":)"
      R"({"url":"https://s/p","signature":"c2ln","size":123}}})";
  std::mt19937 random(20261217);
  const char kBytes[] = "{}[]\":,0-9.e\\ \xff\x00";
  for (int round = 0; round < 4000; ++round) {
    std::string text = good;
    switch (round % 3) {
      case 0:
        for (int k = 0; k < 1 + static_cast<int>(random() % 4); ++k) {
          text[random() % text.size()] = kBytes[random() % (sizeof(kBytes) - 1)];
        }
        break;
      case 1:
        text.resize(random() % text.size());
        break;
      default: {
        std::size_t depth = random() % 200;
        text = std::string(depth, '[') + text + std::string(random() % (depth + 1), ']');
      }
    }
    auto read = read_release_manifest(text, "linux-x86_64");
    if (read) {
      EXPECT_FALSE(read->url.empty()) << text;
      EXPECT_FALSE(read->signature.empty()) << text;
    }
  }
}

TEST(UpdateManifest, OffersHigherVersionsAndWithDowngradesAnyOther) {
  struct Case {
    const char* current;
    const char* offered;
    bool allow_downgrades;
    bool offered_to_us;
  } cases[] = {
      {"0.57.0", "0.58.0", false, true},
      {"0.57.0", "0.57.0", false, false},
      {"0.57.0", "0.56.9", false, false},
      {"0.57.0", "0.56.9", true, true},
      {"0.57.0", "0.57.0", true, false},
      {"0.57.0-beta.2", "0.57.0", false, true},
      {"0.57.0-beta.2", "0.57.0-beta.10", false, true},
      {"0.57.0", "0.57.0-beta.1", false, false},
      {"0.9.0", "0.10.0", false, true},
      {"0.57.0", "garbage", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(offers_update(c.current, c.offered, c.allow_downgrades), c.offered_to_us)
        << c.current << " -> " << c.offered << (c.allow_downgrades ? " (downgrades)" : "");
  }
}

}  // namespace
}  // namespace corvane
