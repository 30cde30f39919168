#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "nimbra/command.h"

namespace nimbra {
namespace {

struct Sink {
  std::vector<Answer> answers;
  AnswerSink fn() {
    return [this](Answer a) { answers.push_back(std::move(a)); };
  }
};

TEST(Reply, TakesExactlyOneAnswer) {
  Sink sink;
  {
    Reply reply("greet", sink.fn());
    EXPECT_TRUE(reply.resolve("hello"));
    EXPECT_FALSE(reply.reject("late"));
    EXPECT_FALSE(reply.resolve_bytes({1, 2}));
    EXPECT_TRUE(reply.answered());
  }
  ASSERT_EQ(sink.answers.size(), 1u);
  EXPECT_EQ(std::get<Json>(sink.answers[0]), "hello");
}

TEST(Reply, DroppedWithoutAnswerRejectsOnce) {
  Sink sink;
  {
    Reply reply("clips_list", sink.fn());
    Reply moved = std::move(reply);  // the moved-from reply owes nothing
  }
  ASSERT_EQ(sink.answers.size(), 1u);
  EXPECT_EQ(std::get<Rejection>(sink.answers[0]).message, Reply::dropped_text("clips_list"));
}

TEST(Reply, OverwritingAnUnansweredReplyAnswersIt) {
  Sink first;
  Sink second;
  Reply reply("a", first.fn());
  reply = Reply("b", second.fn());
  EXPECT_EQ(first.answers.size(), 1u);
  EXPECT_TRUE(second.answers.empty());
  reply.resolve(nullptr);
  EXPECT_EQ(second.answers.size(), 1u);
}

TEST(CommandRequest, HeaderLookupIgnoresCase) {
  CommandRequest request{"clips_export_write",   "main",
                         "app://localhost",      Bytes{},
                         {{"X-Export-Id", "7"}}, Reply("clips_export_write", nullptr)};
  EXPECT_EQ(request.header("x-export-id"), std::optional<std::string>("7"));
  EXPECT_EQ(request.header("x-position"), std::nullopt);
  EXPECT_EQ(request.header("x-export-i"), std::nullopt);
  request.reply.resolve(nullptr);
}

}  // namespace
}  // namespace nimbra
