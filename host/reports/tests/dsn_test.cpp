#include "reports/dsn.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace corvane {
namespace {

TEST(Dsn, ValidFormsGiveTheirEnvelopeEndpoint) {
  struct Case {
    const char* text;
    const char* key;
    const char* url;
    const char* without_secret;
  } cases[] = {
      {"https://abc@reports.example.test/14", "abc", "https://reports.example.test/api/14/envelope/",
       "https://abc@reports.example.test/14"},
      {"http://abc@127.0.0.1:8080/3", "abc", "http://127.0.0.1:8080/api/3/envelope/", "http://abc@127.0.0.1:8080/3"},
      {"https://abc:secret@example.test/relay/sub/14", "abc", "https://example.test/relay/sub/api/14/envelope/",
       "https://abc@example.test/relay/sub/14"},
      {"http://abc@[::1]:9000/7", "abc", "http://[::1]:9000/api/7/envelope/", "http://abc@[::1]:9000/7"},
  };
  for (const auto& c : cases) {
    auto dsn = parse_dsn(c.text);
    ASSERT_TRUE(dsn.ok()) << c.text << ": " << dsn.error();
    EXPECT_EQ(dsn->public_key, c.key) << c.text;
    EXPECT_EQ(dsn->envelope_url(), c.url) << c.text;
    EXPECT_EQ(dsn->text(), c.without_secret) << c.text;
  }
}

TEST(Dsn, MalformedFormsAreRefused) {
  for (const char* text : {"",
                           "example.test/14",
                           "ftp://abc@example.test/14",
                           "https://example.test/14",
                           "https://@example.test/14",
                           "https://:secret@example.test/14",
                           "https://abc@example.test",
                           "https://abc@example.test/",
                           "https://abc@example.test/fourteen",
                           "https://abc@/14",
                           "https://abc@example.test:0/14",
                           "https://abc@example.test:65536/14",
                           "https://abc@example.test:/14",
                           "https://abc@example.test:80x/14",
                           "https://abc@example.test/14?x=1",
                           "https://abc@exa mple.test/14",
                           "https://abc@example.test//14",
                           "https://abc@[::1/14",
                           "https://abc@a@b/14",
                           "https://a\rb@example.test/14",
                           "https://a-b@example.test/14",
                           "https://abc@example.test/1\x01/14"}) {
    EXPECT_FALSE(parse_dsn(text).ok()) << text;
  }
}

TEST(Dsn, BuiltInDsnUsesTheEndpointSetting) {
  unsetenv("CORVANE_REPORTS_HOST");
  EXPECT_EQ(builtin_dsn(), "https://7c9e02fd6b1a4e3f8d5c0a9b6e2f1d47@reports.corvane.app/14");
  setenv("CORVANE_REPORTS_HOST", "ingest.example.test:8443", 1);
  auto dsn = parse_dsn(builtin_dsn());
  unsetenv("CORVANE_REPORTS_HOST");
  ASSERT_TRUE(dsn.ok());
  EXPECT_EQ(dsn->envelope_url(), "https://ingest.example.test:8443/api/14/envelope/");
  EXPECT_EQ(dsn->public_key, "7c9e02fd6b1a4e3f8d5c0a9b6e2f1d47");
}

}  // namespace
}  // namespace corvane
