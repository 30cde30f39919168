#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "nimbra/json.h"
#include "text_mutations.h"

namespace nimbra {
namespace {

// The deepest nesting of a value, walked without recursion.
int depth_of(const Json& value) {
  int deepest = 0;
  std::vector<std::pair<const Json*, int>> open{{&value, 0}};
  while (!open.empty()) {
    auto [next, depth] = open.back();
    open.pop_back();
    if (!next->is_structured()) continue;
    deepest = std::max(deepest, depth + 1);
    for (const Json& inner : *next) open.emplace_back(&inner, depth + 1);
  }
  return deepest;
}

std::string nested(int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

// A seeded fuzz of the reader every outside text goes through: texts of the
// kinds the program reads, damaged. Each is read or refused with one of the
// reader's two errors (the sanitizers judge the rest); a value read is
// within the nesting limit, and is what nlohmann's own check accepts, which
// builds no value and so never recurses.
TEST(JsonReaderFuzz, DamagedTextsAreReadWithinTheLimitOrRefusedWithAReason) {
  const std::vector<std::string> seeds = {
      R"({"version":"0.58.0","notes":"n","platforms":{"linux-x86_64":{"url":"https://s/p","signature":"c2ln","size":1}}})",
      R"({"x":10,"y":-20,"width":1280,"height":720,"maximized":false,"monitor":"HDMI-1"})",
      R"({"title":"Patrol \u00e9\ud83d\ude00","tags":["a","b"],"trim":{"start":1.5,"end":2e3},"note":null})",
      R"([0,-0,1e308,-1e-308,123456789012345678,0.1,"\"\\\/\b\f\n\r\t",true,false,null,{},[]])",
      nested(kMaxJsonDepth - 1),
      nested(kMaxJsonDepth),
      "\"" + std::string(2000, 'x') + "\"",
      "",
  };
  TextMutations mutations(20261217);
  int read = 0, refused = 0;
  constexpr int kRounds = 3000;
  for (int round = 0; round < kRounds; ++round) {
    std::string text = mutations.damaged(seeds[round % seeds.size()]);
    auto value = read_json(text);
    if (value) {
      ++read;
      ASSERT_LE(depth_of(*value), kMaxJsonDepth) << text;
      ASSERT_TRUE(Json::accept(text)) << text;
      // What was read prints and reads back the same.
      auto again = read_json(value->dump());
      ASSERT_TRUE(again) << text;
      ASSERT_EQ(*again, *value) << text;
    } else {
      ++refused;
      ASSERT_TRUE(value.error() == "not valid JSON" || value.error() == json_too_deep_text()) << value.error();
      if (value.error() == "not valid JSON") {
        ASSERT_FALSE(Json::accept(text)) << text;
      }
    }
  }
  // Both answers were given often: the damages neither always break the
  // texts nor leave them all whole.
  EXPECT_GT(read, kRounds / 10);
  EXPECT_GT(refused, kRounds / 10);
}

}  // namespace
}  // namespace nimbra
