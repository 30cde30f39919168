#include "updater/update_manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nimbra/json.h"
#include "text_mutations.h"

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

// A seeded fuzz: usable manifests of each form, damaged. Every text is
// answered without a crash (the sanitizers judge) by a release or by one of
// the reader's errors; every release passed the bounded JSON reader and
// names a semantic version, a url and a signature.
TEST(UpdateManifest, DamagedManifestsAreReadOrRefusedWhole) {
  const std::vector<std::string> seeds = {
      R"({"version":"0.58.0","notes":"n","pub_date":"2026-12-01T00:00:00Z","platforms":{"linux-x86_64":)"
      R"({"url":"https://s/p","signature":"c2ln","size":123}}})",
      R"({"version":"v1.2.3-beta.4","url":"https://s/p","signature":"c2ln"})",
      R"({"version":"0.58.0","url":"top","signature":"top","platforms":{"windows-x86_64":{"url":"w","signature":"w"},)"
      R"("linux-x86_64":{"url":"u","signature":"s","size":18446744073709551615}}})",
      R"({"version":"0.58.0","notes":")" + std::string(3000, 'n') + R"(","url":"u","signature":"s"})",
  };
  const std::vector<std::string> errors = {
      "the release JSON is unreadable: ", "the release JSON is not an object",
      "the release JSON has no semantic version", "the release JSON has no url and signature for linux-x86_64",
      "the release JSON's size is not a number of bytes"};
  nimbra::TextMutations mutations(20261217);
  int read = 0, refused = 0;
  constexpr int kRounds = 2500;
  for (int round = 0; round < kRounds; ++round) {
    std::string text = mutations.damaged(seeds[round % seeds.size()]);
    auto release = read_release_manifest(text, "linux-x86_64");
    if (release) {
      ++read;
      // Read through the bounded reader: nothing it refuses is a release.
      ASSERT_TRUE(nimbra::read_json(text).ok()) << text;
      ASSERT_EQ(compare_versions(release->version, release->version), 0) << text;
      ASSERT_FALSE(release->url.empty()) << text;
      ASSERT_FALSE(release->signature.empty()) << text;
    } else {
      ++refused;
      ASSERT_TRUE(std::ranges::any_of(errors, [&](const std::string& error) {
        return release.error().starts_with(error);
      })) << release.error();
    }
  }
  // Both answers were given often: the damages neither always break the
  // manifests nor leave them all whole.
  EXPECT_GT(read, kRounds / 10);
  EXPECT_GT(refused, kRounds / 10);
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
