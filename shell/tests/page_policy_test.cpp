#include "nimbra/page_policy.h"

#include <gtest/gtest.h>

namespace nimbra {
namespace {

TEST(PagePolicy, AddsTheShellsOriginsAndHashesWhereTheyBelong) {
  struct Case {
    const char* policy;
    std::vector<std::string> hashes;
    const char* sent;
  } cases[] = {
      {"default-src 'self'; connect-src 'self' ipc:; img-src data:; media-src data:; script-src 'self'; "
       "style-src 'self' 'unsafe-inline'",
       {"'sha256-a'", "'sha256-b'"},
       "default-src 'self'; connect-src 'self' ipc: http://127.0.0.1:7000 http://localhost:7000; "
       "img-src data: asset://localhost; media-src data: asset://localhost; script-src 'self' 'sha256-a' "
       "'sha256-b'; style-src 'self' 'unsafe-inline'"},
      // Missing directives start from default-src; no hashes leave script-src alone.
      {"default-src 'self' app:",
       {},
       "default-src 'self' app:; connect-src 'self' app: http://127.0.0.1:7000 http://localhost:7000; "
       "img-src 'self' app: asset://localhost; media-src 'self' app: asset://localhost"},
      // A directive whose name only starts like another is its own.
      {"script-src-elem 'self'; script-src 'none'",
       {"'sha256-a'"},
       "script-src-elem 'self'; script-src 'none' 'sha256-a'; connect-src http://127.0.0.1:7000 "
       "http://localhost:7000; img-src asset://localhost; media-src asset://localhost"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(page_policy(c.policy, 7000, c.hashes), c.sent) << c.policy;
  }
}

}  // namespace
}  // namespace nimbra
