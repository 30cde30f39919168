#include <gtest/gtest.h>

#include <string>

#include "nimbra/json.h"

namespace nimbra {
namespace {

std::string arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string objects(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"a":)";
  text += "1";
  return text + std::string(depth, '}');
}

TEST(JsonReader, RefusesTextsNestedDeeperThanTheLimit) {
  const std::string too_deep = json_too_deep_text();
  EXPECT_EQ(too_deep, "JSON nested deeper than 64 levels");
  struct Case {
    std::string text;
    std::string error;  // empty: read
  } cases[] = {
      {"1", ""},
      {arrays(kMaxJsonDepth), ""},
      {objects(kMaxJsonDepth), ""},
      {arrays(kMaxJsonDepth + 1), too_deep},
      {objects(kMaxJsonDepth + 1), too_deep},
      {"[" + objects(kMaxJsonDepth) + "]", too_deep},
      // The 120 KB body of 60,000 levels, and a file of 100,000.
      {std::string(60000, '[') + std::string(60000, ']'), too_deep},
      {objects(100000), too_deep},
      // Unclosed: refused by its depth, not read to the end.
      {std::string(100000, '['), too_deep},
      // Brackets in strings are text, escaped quotes do not end a string.
      {R"({"a":")" + std::string(200, '[') + R"("})", ""},
      {R"(["\"[[[[", )" + arrays(kMaxJsonDepth - 1) + "]", ""},
      {R"(["\\", )" + arrays(kMaxJsonDepth) + "]", too_deep},
      // Closing brackets never make room for deeper ones.
      {"]]]]" + arrays(kMaxJsonDepth + 1), too_deep},
      {"[1,", "not valid JSON"},
      {"", "not valid JSON"},
  };
  for (const auto& c : cases) {
    auto read = read_json(c.text);
    EXPECT_EQ(read.ok(), c.error.empty()) << c.text.substr(0, 80);
    if (!read.ok()) {
      EXPECT_EQ(read.error(), c.error) << c.text.substr(0, 80);
    }
  }
}

TEST(JsonReader, PassesTheParserEventsToTheWatcher) {
  int keys = 0;
  auto read = read_json(R"({"a":1,"b":{"c":2}})", [&](int, Json::parse_event_t event, Json&) {
    keys += event == Json::parse_event_t::key;
    return true;
  });
  ASSERT_TRUE(read.ok());
  EXPECT_EQ((*read)["b"]["c"], 2);
  EXPECT_EQ(keys, 3);
}

}  // namespace
}  // namespace nimbra
