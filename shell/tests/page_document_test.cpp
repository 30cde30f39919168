#include "nimbra/page_document.h"

#include <gtest/gtest.h>

#include <vector>

#include "nimbra/context.h"

namespace nimbra {
namespace {

constexpr const char* kForeign = "http://127.0.0.1:8080";

// One step the backend reports, and what the host may then do with the page:
// take its calls as of `origin`, send it events, and answer a call asked in
// the app document the case began with.
struct Step {
  enum Kind { Started, Committed, Finished } kind;
  const char* origin;
  const char* calls_from;
  bool hears_events;
  bool answers_first_document;
};

TEST(PageDocumentTest, EventsAndAnswersStopAsANavigationAwayStartsAndGoOnlyToTheDocumentThatAsked) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"a navigation away closes the document at its start",
       {{Step::Started, kForeign, kForeign, false, false},
        {Step::Committed, kForeign, kForeign, false, false},
        {Step::Finished, kForeign, kForeign, false, false}}},
      {"the old document's own address reported meanwhile does not open it again",
       {{Step::Started, kForeign, kForeign, false, false},
        {Step::Committed, kAppOrigin, kForeign, false, false}}},
      {"a navigation away that ends without a document leaves the old one as it was",
       {{Step::Started, kForeign, kForeign, false, false},
        {Step::Finished, kAppOrigin, kAppOrigin, true, true}}},
      {"a document let in without a navigation of its own is never talked to",
       {{Step::Committed, "null", "null", false, false},
        {Step::Committed, kAppOrigin, kAppOrigin, true, false}}},
      {"moves within the app origin change nothing",
       {{Step::Started, kAppOrigin, kAppOrigin, true, true},
        {Step::Committed, kAppOrigin, kAppOrigin, true, true},
        {Step::Finished, kAppOrigin, kAppOrigin, true, true}}},
      {"back from another origin, the host talks to the page once the app document is there",
       {{Step::Started, kForeign, kForeign, false, false},
        {Step::Committed, kForeign, kForeign, false, false},
        {Step::Started, kAppOrigin, kForeign, false, false},
        {Step::Committed, kAppOrigin, kAppOrigin, true, false}}},
  };
  for (const auto& c : cases) {
    PageDocument document;
    document.committed(kAppOrigin);
    std::uint64_t first = document.number();
    ASSERT_TRUE(document.takes_answer(first)) << c.name;
    int index = 0;
    for (const auto& step : c.steps) {
      switch (step.kind) {
        case Step::Started:
          document.navigation_started(step.origin);
          break;
        case Step::Committed:
          document.committed(step.origin);
          break;
        case Step::Finished:
          document.load_finished(step.origin);
          break;
      }
      std::string where = std::string(c.name) + ", step " + std::to_string(++index);
      EXPECT_EQ(document.origin(), step.calls_from) << where;
      EXPECT_EQ(document.of_app_origin(), step.hears_events) << where;
      EXPECT_EQ(document.takes_answer(first), step.answers_first_document) << where;
    }
  }
}

}  // namespace
}  // namespace nimbra
