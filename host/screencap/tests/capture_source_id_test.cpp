#include "screencap/capture_source_id.h"

#include <gtest/gtest.h>

namespace corvane::screencap {
namespace {

using Kind = CaptureSourceId::Kind;

TEST(CaptureSourceIdTest, ReadsBothFormsAndWritesThemBack) {
  struct Case {
    std::string_view text;
    CaptureSourceId id;
  };
  for (const Case& c : std::initializer_list<Case>{{"screen:0", {Kind::Screen, 0}},
                                                   {"screen:1", {Kind::Screen, 1}},
                                                   {"window:4194311", {Kind::Window, 4194311}},
                                                   {"window:4294967295", {Kind::Window, 4294967295u}}}) {
    auto parsed = parse_source_id(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed.value(), c.id) << c.text;
    EXPECT_EQ(source_id_text(c.id), c.text);
  }
}

TEST(CaptureSourceIdTest, RefusesEveryOtherForm) {
  for (std::string_view text :
       {"Screen:0", "screen", "screen:", "screen:-1", "screen:+1", "screen:x", "screen: 1", "screen:1 ", "screen:0x1f",
        "window:4294967296", "window:99999999999999999999", "tab:1", "window1", "", "WINDOW:1"}) {
    auto parsed = parse_source_id(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_EQ(parsed.error(), "bad source id") << text;
  }
}

TEST(CaptureSourceIdTest, MadeFromTheBackendsHandles) {
  EXPECT_EQ(source_id_text(screen_source_id(2)), "screen:2");
  EXPECT_EQ(source_id_text(window_source_id(0x2a00007)), "window:44040199");
  // Only the low 32 bits of a handle name the window.
  EXPECT_EQ(window_source_id(0x100000007ull), (CaptureSourceId{Kind::Window, 7}));
}

}  // namespace
}  // namespace corvane::screencap
