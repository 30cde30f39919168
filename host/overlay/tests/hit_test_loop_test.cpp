#include "overlay/hit_test_loop.h"

#include <gtest/gtest.h>

#include <functional>

#include "fake_backend.h"
#include "overlay/hit_regions.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

// The pointer where the test puts it; none makes the read fail. `on_read`
// runs inside a read, at the point where a pass has its copy of the list.
class FakeCursor : public CursorSource {
 public:
  nimbra::Expected<nimbra::CursorPosition> read() override {
    ++reads;
    if (on_read) std::exchange(on_read, nullptr)();
    if (!position) return nimbra::make_error("no pointer");
    return *position;
  }

  std::optional<nimbra::CursorPosition> position;
  std::function<void()> on_read;
  int reads = 0;
};

const HitRect kButton{100, 200, 50, 40};
const HitRect kMap{400, 300, 200, 200};

class HitTestTest : public ::testing::Test {
 protected:
  // Also run again inside a test for each case of a table.
  void SetUp() override {
    app.reset();
    backend = std::make_shared<nimbra::FakeBackend>();
    nimbra::Context context = nimbra::one_window_context("com.example.hit-test");
    nimbra::WindowOptions hud;
    hud.label = "overlay-hud";
    context.windows.push_back(hud);
    app.emplace(std::move(nimbra::Builder().build(context, backend).value()));
    hit_test_state = 0;
  }

  void pass() { hit_test_pass(app->handle(), cursor); }
  std::vector<std::string> calls(const std::string& label = "overlay-hud") const {
    return backend->window(label)->calls();
  }
  static std::vector<nimbra::Rect> as_screen(std::vector<HitRect> rects) {
    std::vector<nimbra::Rect> screen;
    for (const HitRect& r : rects) screen.push_back({r.x, r.y, r.w, r.h});
    return screen;
  }
  static bool same(const std::optional<std::vector<nimbra::Rect>>& got, const std::vector<HitRect>& wanted) {
    auto screen = as_screen(wanted);
    return got && got->size() == screen.size() &&
           std::equal(got->begin(), got->end(), screen.begin(), [](const nimbra::Rect& a, const nimbra::Rect& b) {
             return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
           });
  }

  std::shared_ptr<nimbra::FakeBackend> backend;
  std::optional<nimbra::App> app;
  FakeCursor cursor;
};

TEST_F(HitTestTest, AnEmptyListMakesTheWindowClickThroughOnceAndThenLooksNothingUp) {
  set_hit_regions({"overlay-hud", {}});
  pass();
  EXPECT_EQ(calls(), std::vector<std::string>{"ignore_cursor_events"});
  EXPECT_EQ(hit_test_state, 1);

  // Were the window looked up, its absence would reset the state.
  app->handle().get_window("overlay-hud")->destroy();
  backend->pump();
  for (int i = 0; i < 3; ++i) pass();
  EXPECT_EQ(hit_test_state, 1);
  EXPECT_EQ(calls(), (std::vector<std::string>{"ignore_cursor_events", "destroy"}));
  EXPECT_EQ(cursor.reads, 0);
}

TEST_F(HitTestTest, LeftAndTopEdgesAreInsideRightAndBottomEdgesOutside) {
  struct Case {
    double x, y;
    bool inside;
  } cases[] = {
      {100, 200, true},  {149.5, 239.5, true}, {150, 220, false},
      {120, 240, false}, {99.9, 220, false},   {120, 199.9, false},
  };
  for (const Case& c : cases) {
    SetUp();
    cursor.position = nimbra::CursorPosition{c.x, c.y};
    set_hit_regions({"overlay-hud", {kButton}});
    pass();
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    EXPECT_EQ(calls(), std::vector<std::string>{c.inside ? "set_input_region" : "ignore_cursor_events"});
    EXPECT_EQ(hit_test_state, c.inside ? 2 : 1);
    if (c.inside) {
      EXPECT_TRUE(same(backend->window("overlay-hud")->input_region(), {kButton}));
    }
  }
}

TEST_F(HitTestTest, TheWindowTakesClicksInEveryRectangleAndIsWrittenOnlyWhenTheAnswerChanges) {
  set_hit_regions({"overlay-hud", {kButton, kMap}});
  cursor.position = nimbra::CursorPosition{110, 210};
  pass();
  // From one rectangle to the other: the region already holds both.
  cursor.position = nimbra::CursorPosition{450, 350};
  pass();
  EXPECT_EQ(calls(), std::vector<std::string>{"set_input_region"});
  EXPECT_TRUE(same(backend->window("overlay-hud")->input_region(), {kButton, kMap}));

  cursor.position = nimbra::CursorPosition{10, 10};
  pass();
  pass();
  cursor.position = nimbra::CursorPosition{120, 220};
  pass();
  EXPECT_EQ(calls(), (std::vector<std::string>{"set_input_region", "ignore_cursor_events", "set_input_region"}));
}

TEST_F(HitTestTest, AFailedCursorReadChangesNothing) {
  set_hit_regions({"overlay-hud", {kButton}});
  pass();
  EXPECT_EQ(hit_test_state, 0);
  cursor.position = nimbra::CursorPosition{10, 10};
  pass();
  cursor.position.reset();
  pass();
  EXPECT_EQ(hit_test_state, 1);
  EXPECT_EQ(calls(), std::vector<std::string>{"ignore_cursor_events"});
}

TEST_F(HitTestTest, AnUnknownLabelLeavesTheStateUnknownUntilTheWindowExists) {
  cursor.position = nimbra::CursorPosition{10, 10};
  set_hit_regions({"overlay-later", {kButton}});
  pass();
  pass();
  EXPECT_EQ(hit_test_state, 0);

  nimbra::WindowOptions later;
  later.label = "overlay-later";
  ASSERT_TRUE(app->handle().create_window(later));
  pass();
  EXPECT_EQ(calls("overlay-later"), std::vector<std::string>{"ignore_cursor_events"});
  EXPECT_EQ(hit_test_state, 1);
}

TEST_F(HitTestTest, TheSameListSentAgainWritesTheModeAgain) {
  cursor.position = nimbra::CursorPosition{120, 220};
  set_hit_regions({"overlay-hud", {kButton}});
  pass();
  pass();
  set_hit_regions({"overlay-hud", {kButton}});
  pass();
  EXPECT_EQ(calls(), (std::vector<std::string>{"set_input_region", "set_input_region"}));
}

TEST_F(HitTestTest, AListThatArrivesDuringAPassIsAppliedByTheNextOne) {
  cursor.position = nimbra::CursorPosition{120, 220};
  set_hit_regions({"overlay-hud", {kButton}});
  cursor.on_read = [] { set_hit_regions({"overlay-hud", {kButton, kMap}}); };
  pass();
  EXPECT_TRUE(same(backend->window("overlay-hud")->input_region(), {kButton}));
  pass();
  EXPECT_TRUE(same(backend->window("overlay-hud")->input_region(), {kButton, kMap}));
  pass();
  EXPECT_EQ(calls(), (std::vector<std::string>{"set_input_region", "set_input_region"}));
}

TEST_F(HitTestTest, TheLoopEndsWithinOnePeriodOfQuitting) {
  set_hit_regions({"overlay-hud", {kButton}});
  cursor.position = nimbra::CursorPosition{10, 10};
  bool quitting = false;
  std::vector<std::chrono::milliseconds> sleeps;
  HitTestEnvironment env{[&](std::chrono::milliseconds period) {
                           sleeps.push_back(period);
                           if (sleeps.size() == 3) quitting = true;
                         },
                         [&] { return quitting; }};
  hit_test_loop(app->handle(), cursor, env);
  EXPECT_EQ(sleeps, std::vector<std::chrono::milliseconds>(3, 33ms));
  EXPECT_EQ(cursor.reads, 2);
}

}  // namespace
}  // namespace corvane
