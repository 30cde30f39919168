#include "nimbra/origins.h"

#include <gtest/gtest.h>

#include "fake_backend.h"
#include "nimbra/app.h"

namespace nimbra {
namespace {

TEST(OriginsTest, AWindowsTopLevelDocumentStaysOnTheAppOrigin) {
  struct Case {
    const char* target;
    bool main_frame;
    NavigationCause cause;
    bool allowed;
  } cases[] = {
      {"app://localhost", true, NavigationCause::Page, true},
      {"app://localhost", true, NavigationCause::Host, true},
      {"http://127.0.0.1:8080", true, NavigationCause::Page, false},
      {"https://corvane.app", true, NavigationCause::Page, false},
      {"asset://localhost", true, NavigationCause::Page, false},
      {"null", true, NavigationCause::Page, false},
      {"app://localhost:1", true, NavigationCause::Page, false},
      {"app://evil", true, NavigationCause::Page, false},
      // The host may load a web page in its own windows, nothing else.
      {"https://corvane.app", true, NavigationCause::Host, true},
      {"http://127.0.0.1:8080", true, NavigationCause::Host, true},
      {"null", true, NavigationCause::Host, false},
      {"asset://localhost", true, NavigationCause::Host, false},
      {"ftp://example.com", true, NavigationCause::Host, false},
      // Frames answer to the page's security policy instead.
      {"https://corvane.app", false, NavigationCause::Page, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(navigation_allowed(c.target, c.main_frame, c.cause), c.allowed) << c.target << " " << c.main_frame;
  }
}

TEST(OriginsTest, OurSchemesServeTheHostAndTheAppOriginOnly) {
  struct Case {
    const char* initiator;
    bool allowed;
  } cases[] = {
      {"", true},
      {"app://localhost", true},
      {"http://127.0.0.1:8080", false},
      {"https://corvane.app", false},
      {"asset://localhost", false},
      {"null", false},
      {"app://localhost.evil", false},
      {"APP://LOCALHOST", false},
  };
  for (const auto& c : cases) EXPECT_EQ(scheme_request_allowed(c.initiator), c.allowed) << c.initiator;
}

TEST(OriginsTest, EventsReachAPageOnlyWhileItIsOnTheAppOrigin) {
  auto backend = std::make_shared<FakeBackend>();
  Context context = one_window_context("com.example.origins");
  WindowOptions second;
  second.label = "second";
  context.windows.push_back(second);
  App app = Builder().build(context, backend).value();
  HostApp handle = app.handle();
  auto names = [&](const std::string& label) {
    std::vector<std::string> heard;
    for (const auto& event : backend->events_of(label)) heard.push_back(event.name);
    return heard;
  };

  backend->set_page_origin("main", "http://127.0.0.1:8080");
  ASSERT_TRUE(handle.emit_event("global-key", 1).ok());
  ASSERT_TRUE(handle.emit_event_to("main", "deep-link://new-url", 2).ok());
  EXPECT_EQ(names("main"), std::vector<std::string>{});
  EXPECT_EQ(names("second"), std::vector<std::string>{"global-key"});

  backend->set_page_origin("main", kAppOrigin);
  ASSERT_TRUE(handle.emit_event_to("main", "deep-link://new-url", 3).ok());
  EXPECT_EQ(names("main"), std::vector<std::string>{"deep-link://new-url"});

  // From the start of a navigation away, before the next document is there.
  backend->start_navigation("main", "http://127.0.0.1:8080");
  ASSERT_TRUE(handle.emit_event("global-key", 4).ok());
  EXPECT_EQ(names("main"), std::vector<std::string>{"deep-link://new-url"});
  EXPECT_FALSE(backend->page_token("main").ok());
}

}  // namespace
}  // namespace nimbra
