#include "updater/updater_plugin.h"

#include <gtest/gtest.h>

#include "config/app_config.h"
#include "encoding/base64.h"

namespace corvane {
namespace {

TEST(Base64, DecodesOnlyCanonicalText) {
  EXPECT_EQ(base64_decode(""), "");
  EXPECT_EQ(base64_decode("TWFu"), "Man");
  EXPECT_EQ(base64_decode("TWE="), "Ma");
  EXPECT_EQ(base64_decode("TQ=="), "M");
  for (const char* bad : {"TWF", "TW=u", "T===", "TR==", "TW E", "TWFu\n"}) {
    EXPECT_FALSE(base64_decode(bad)) << bad;
  }
}

TEST(Base64, EncodesWithPaddingAndDecodesBack) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"Man", "TWFu"}, {"Ma", "TWE="}, {"M", "TQ=="}, {std::string("\xff\x00\xfe", 3), "/wD+"}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(base64_encode(bytes), text);
    EXPECT_EQ(base64_decode(text), bytes);
  }
}

TEST(UpdaterConfig, TheBuiltInRecordNamesOurSigningKey) {
  auto config = parse_updater_config(generated_context().plugin_config["updater"]);
  ASSERT_TRUE(config) << config.error();
  EXPECT_EQ(config->key.key_id, "86D96CB6AEF82E4B");
  EXPECT_EQ(config->endpoints.size(), 2u);
  EXPECT_EQ(config->install_mode, "passive");
}

TEST(UpdaterConfig, BrokenRecordsAreRefused) {
  nimbra::Json good = generated_context().plugin_config["updater"];
  auto with = [&](const char* member, nimbra::Json value) {
    nimbra::Json record = good;
    record[member] = std::move(value);
    return record;
  };
  struct Case {
    nimbra::Json record;
    const char* error;
  } cases[] = {
      {nullptr, "updater: no configuration"},
      {with("endpoints", nimbra::Json::array()), "updater: no endpoints"},
      {with("endpoints", {1}), "updater: an endpoint is not a URL"},
      {with("pubkey", 5), "updater: no public key"},
      {with("pubkey", "not base64!"), "updater: the public key is not base64"},
      // "key\n" alone, without the comment line.
      {with("pubkey", "a2V5Cg=="), "updater: the public key is not a key file"},
      // "untrusted comment: x\nRWQ=\n": a key line far too short.
      {with("pubkey", "dW50cnVzdGVkIGNvbW1lbnQ6IHgKUldRPQo="), "updater: the public key is not an Ed25519 key"},
  };
  for (const auto& c : cases) {
    auto config = parse_updater_config(c.record);
    ASSERT_FALSE(config) << c.record;
    EXPECT_EQ(config.error(), c.error);
  }
}

}  // namespace
}  // namespace corvane
