#include "updater/update_manifest.h"

#include <gtest/gtest.h>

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
